// An outline built from a compact text description, for fixtures: the embedded server's
// seeding statement "outline" writes it as an outline object, and the tests of the outline
// library build the same outline in memory. Portable.
//
// One statement a line (leading blanks ignored, "#" starts a comment line):
//   case 0|1                       names compare with (1) or without regard to case
//   aliastable NAME                adds an alias table after "Default"
//   dts MEMBER                     enables a dynamic-time-series member ("Q-T-D") at the
//                                  time dimension's generation named like its series
//                                  ("gen 2 Quarter")
//   dateorder 0|1                  date attributes month first (0) or day first (1)
//   dim NAME TYPE [dense|sparse] [PROPERTY...]
//                                  TYPE standard, accounts, time, country, currencytype,
//                                  currencypartition, or attribute:numeric|boolean|text|date
//   gen NUMBER NAME / lev NUMBER NAME   generation and level names of the last dimension
//   .NAME [PROPERTY...]            a member; as many dots as generations below its dimension
// Properties: a0= to a9= alias in that table, share=0..5, cons=+ - * / % ~, uda=NAME
// (repeatable), formula=TEXT, comment=TEXT, cur=NAME (currency name or category), twopass=1, attr=LEAF (associates the member with
// that leaf of an attribute dimension), hybrid=1 (hybrid analysis). A text holding blanks is written in double quotes;
// "\xHH" stands for one byte (code page 932 names). An attribute leaf's value comes from its
// name: a number, the true or false name ("True", "False"), a date as "mm-dd-yyyy" (in the
// date order), or the text itself.
#ifndef OTL_DESCRIBE_H
#define OTL_DESCRIBE_H

#include <string>
#include <vector>

#include "out_model.h"

// Builds the outline of database `database` (the root's name); on success *doc owns the
// tree at (*doc)->root, numbered, with association matrices filled; free with
// otlFreeDescribed. On failure *error names the line.
bool otlDescribeOutline(const std::vector<std::string> &lines, const char *database, OutlineDocument **doc,
                        std::string *error);
void otlFreeDescribed(OutlineDocument *doc);

#endif
