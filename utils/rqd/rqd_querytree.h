// A worksheet's query between the navigation tree and the plain description its file holds
// (rqd_queryrecords.h): the description of the nodes under a sheet, and the nodes built
// from a description. Query files and older queries both go through these.
#ifndef RQD_QUERYTREE_H
#define RQD_QUERYTREE_H

#include "rqd_node.h"
#include "rqd_queryrecords.h"

// The query under the sheet in tree order: dimensions by place and the rules and member
// filters below them, the ranking and restrictions, the sort dimension and sort rules.
// The server names are the caller's to fill.
void rqdDescribeQuery(CRQDWorksheetNode* sheet, RqdFileQuery* query);

// Builds the query's nodes under a sheet that has none: the dimensions node with its four
// places, the restriction header and the sort node, then every dimension under its place
// (page, row and column dimensions also on the layout form's tiles), its rules and member
// filters, restrictions and sort rules; the sheet keeps the description's server names and
// is expanded. Nothing here marks the query changed.
void rqdBuildQueryTree(CRQDWorksheetNode* sheet, const RqdFileQuery& query);

#endif
