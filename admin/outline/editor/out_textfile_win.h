// The editor's side of the outline text files: the export and import commands, their dialogs
// "OUT_EXPORTALIAS" and "OUT_IMPORTALIAS", and the file entry points the console calls.
#ifndef OUT_TEXTFILE_WIN_H
#define OUT_TEXTFILE_WIN_H

#include <windows.h>

#include "out_textfile.h"

#define OUT_HELP_EXPORT_ALIAS 49316
#define OUT_HELP_IMPORT_ALIAS 49319

// Export alias table (command 301): the table chosen in "OUT_EXPORTALIAS" goes to the console's
// export, which asks for the file; 0 when cancelled.
int outExportAliasDialog(HWND treeView);
// Import alias table (command 300): the console's open dialog picks the file and imports it.
int outImportAliasCommand(HWND treeView);

// What the console's entry points run for an editor window (MDI child): 0, 10 cannot create or
// open the file, 9 write error or not an alias file, 1 no memory.
int outExportOutlineTextFile(HWND editor, const char *path);
int outExportAliasTableFile(HWND editor, const char *path, int table);
int outImportAliasTableFile(HWND editor, const char *path);
int outOpenObjectFile(HWND editor, const char *path);

INT_PTR CALLBACK outExportAliasDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK outImportAliasDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

#endif
