// The filter editor: a security filter's rows (an access level and a member-set text
// each) in a grid, a list of member functions and a browser over the database's outline that
// insert text at the caret of the edited cell, the editor's own row checks, the server's
// verification, and the store of the filter with all its rows.
#ifndef SEC_FILTER_H
#define SEC_FILTER_H

#include <windows.h>

#include "qorapin.h"
#include "sec_state.h"

// The grid keeps at least this many rows; an existing filter of more rows gets room for all
// of them and this many spare rows below.
enum { SEC_FILTER_MIN_ROWS = 40, SEC_FILTER_SPARE_ROWS = 10 };
// Most bytes of a member-set text typed into one cell.
enum { SEC_FILTER_SPEC_MAX = 500 };
// The database access a row grants: read or write; every other value is stored as 0.
enum : uint16_t { SEC_FILTER_READ = 0x0111, SEC_FILTER_WRITE = 0x0113 };

// The client library's calls of the editor, bound on first use; a test may replace any.
struct SecFilterApi {
  QORSTS(QORAPI* QorGetFilter)(QORHCTX context, const char* application, const char* database, const char* name,
                               uint8_t* active, uint16_t* rowCount);
  QORSTS(QORAPI* QorGetFilterRow)(QORHCTX context, char** text, uint16_t* access);
  QORSTS(QORAPI* QorCreateFilter)(QORHCTX context, const char* application, const char* database,
                                  const char* name, uint8_t active, uint16_t reserved);
  QORSTS(QORAPI* QorSetFilter)(QORHCTX context, const char* application, const char* database, const char* name,
                               uint8_t active, uint16_t reserved);
  QORSTS(QORAPI* QorSetFilterRow)(QORHCTX context, const char* text, uint16_t access);
  QORSTS(QORAPI* QorVerifyFilter)(QORHCTX context, const char* application, const char* database);
  QORSTS(QORAPI* QorVerifyFilterRow)(QORHCTX context, const char* text);
  QORSTS(QORAPI* QorFree)(QORHINST instance, void* block);
};
SecFilterApi& secFilterApi();

// "SEC_DEFFILTER"; parameter: a state of mode 9 (new filter) or 10 (the filter named in the
// state), with the database's outline when one was loaded. Ends with 1 after the filter was
// stored, 2 on Cancel.
INT_PTR CALLBACK secFilterEditorDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Runs the editor modally on the security library's template, after making sure the grid and
// member-list classes are registered; the dialog's result (-1 when it cannot be created).
INT_PTR secRunFilterEditor(HWND owner, SecDialogState* state);

// The grid procedure the editor puts in place of the grid's own: on losing the focus it
// remembers the selection of the edited member cell in the state, unless the state's grid
// flag says the editor moves the focus itself.
LRESULT CALLBACK secFilterGridProc(HWND grid, UINT msg, WPARAM wp, LPARAM lp);

#endif
