// The data-load dialog's decisions without windows: which of its checks refuses a set of
// choices first, which file types it loads, the display text of a source and the default
// error file. The dialog reads its controls into AdmDataLoadChoices and shows the result.
#ifndef ADM_DATALOAD_CHECKS_H
#define ADM_DATALOAD_CHECKS_H

#include <cstddef>
#include <cstdint>

// What the dialog shows when OK is pressed.
struct AdmDataLoadChoices {
  bool databaseSelected;
  bool dataFiles;          // the data-file source (else the SQL source)
  size_t rowCount;
  const uint32_t* rowTypes;  // type of each row; 0 for a row without a record
  bool useRules;
  bool rulesChosen;
  bool buildDimensions;
  bool loadData;
  bool askToGoOn;
  bool errorFileGiven;     // the run would get an error file: rules on, field not blank
};

// The checks in the order OK runs them; the first that fails refuses the choices.
enum AdmDataLoadCheck {
  ADM_DLOAD_OK = 0,
  ADM_DLOAD_NO_DATABASE = 1,
  ADM_DLOAD_NO_FILES = 2,
  ADM_DLOAD_BAD_FILE_TYPE = 3,     // *row is the first such row
  ADM_DLOAD_NO_RULES_CHOSEN = 4,
  ADM_DLOAD_BUILD_WITHOUT_RULES = 5,
  ADM_DLOAD_SQL_WITHOUT_RULES = 6,
  ADM_DLOAD_NO_ERROR_FILE = 7,
  ADM_DLOAD_NOTHING_TO_DO = 8,
};
AdmDataLoadCheck admDataLoadFirstRefusal(const AdmDataLoadChoices& choices, size_t* row);

// Spreadsheet, text and archive-export files load; outlines, scripts and rules do not.
bool admDataLoadTypeLoads(uint32_t type);

// Whether a code page 932 name holds a backslash as a character (a trail byte 0x5C is none).
bool admDataLoadIsPath(const char* name);

// A client file's path as it stands, else server, application, database and name joined by
// colons, clientLabel standing for an empty server. Cut at a whole character to size - 1.
void admDataLoadSourceText(const char* server, const char* application, const char* database, const char* name,
                           const char* clientLabel, char* out, size_t size);

// The client folder followed by "\dataload.err" in out (size bytes); false and out empty
// when the folder is unknown or the whole path does not fit.
bool admDataLoadDefaultErrorFile(const char* clientFolder, char* out, size_t size);

#endif
