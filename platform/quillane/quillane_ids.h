/* Resource names and ids of quillane.dll, the console's security dialog library.
   Included by the resource script and by the console; only #define lines. */
#ifndef QUILLANE_IDS_H
#define QUILLANE_IDS_H

#define QUILLANE_FILE_NAME "quillane.dll"

/* Server chooser: list box of the open connections, OK, Cancel and Help (998). */
#define QUILLANE_DLG_WHICHSERVER "SEC_WHICHSERVER"
#define IDC_WHICHSERVER_LIST     101
#define IDC_WHICHSERVER_HELP     998

/* The user lacks the access a security command needs. */
#define IDS_SEC_NO_ACCESS        22

/* The filter editor asks before it fetches the database's outline: text and caption. */
#define IDS_SEC_OUTLINE_QUESTION 28
#define IDS_SEC_OUTLINE_CAPTION  29

#endif
