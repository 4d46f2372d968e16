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
/* The data locks of a database that is not loaded. */
#define IDS_SEC_DB_NOT_LOADED    25

/* The filter editor asks before it fetches the database's outline: text and caption. */
#define IDS_SEC_OUTLINE_QUESTION 28
#define IDS_SEC_OUTLINE_CAPTION  29

/* Users and groups of a server: user list 111, group list 112, server name 113; buttons new,
   edit, copy, delete and rename for users (101-105) and for groups (106-110); Close (2). */
#define QUILLANE_DLG_USERGROUP   "SEC_USERGROUP"
#define IDC_UG_NEWUSER           101
#define IDC_UG_EDITUSER          102
#define IDC_UG_COPYUSER          103
#define IDC_UG_DELETEUSER        104
#define IDC_UG_RENAMEUSER        105
#define IDC_UG_NEWGROUP          106
#define IDC_UG_EDITGROUP         107
#define IDC_UG_COPYGROUP         108
#define IDC_UG_DELETEGROUP       109
#define IDC_UG_RENAMEGROUP       110
#define IDC_UG_USERS             111
#define IDC_UG_GROUPS            112
#define IDC_UG_SERVER            113

/* Rename of a user or a group: current name 101, new name 102 (30 bytes). */
#define QUILLANE_DLG_RENAMEUSER  "SEC_RENAMEUSER"
#define QUILLANE_DLG_RENAMEGROUP "SEC_RENAMEGROUP"
#define IDC_RENAME_CURRENT       101
#define IDC_RENAME_NEW           102

/* The user and group editor. The group template leaves out the password and
   authentication controls (102-104, 143-146). */
#define QUILLANE_DLG_EDITUSER    "SEC_NEWEDITUSER"
#define QUILLANE_DLG_EDITGROUP   "SEC_NEWEDITGROUP"
#define IDC_EU_NAME              101
#define IDC_EU_PASSWORD          102
#define IDC_EU_CONFIRM           103
#define IDC_EU_PASSWORDFLAG      104
#define IDC_EU_INACTIVE          105
#define IDC_EU_SUPERVISOR        106
#define IDC_EU_BYRIGHTS          107
#define IDC_EU_USERSRIGHT        108
#define IDC_EU_EXTRARIGHT        109
#define IDC_EU_MEMBERSHIP        110
#define IDC_EU_APPACCESS         111
#define IDC_EU_SERVER            112
#define IDC_EU_PROTOCOL          143
#define IDC_EU_CONNECTION        144
#define IDC_EU_SERVERPASSWORD    145
#define IDC_EU_EXTERNAL          146

/* Group membership: server 101, principal 102, candidates 103, members 104; 105 moves a
   member back to the candidates, 106 a candidate to the members. */
#define QUILLANE_DLG_MEMBERSUSER  "SEC_GROUPMEMBERSUSER"
#define QUILLANE_DLG_MEMBERSGROUP "SEC_GROUPMEMBERSGROUP"
#define IDC_MEM_SERVER           101
#define IDC_MEM_PRINCIPAL        102
#define IDC_MEM_CANDIDATES       103
#define IDC_MEM_MEMBERS          104
#define IDC_MEM_REMOVE           105
#define IDC_MEM_ADD              106

/* The help button of every security dialog. */
#define IDC_SEC_HELP             998

/* The editor's refusals. */
#define IDS_SEC_EMPTY_NAME        1
#define IDS_SEC_EMPTY_PASSWORD    2
#define IDS_SEC_EMPTY_CONFIRM     3
#define IDS_SEC_PASSWORD_MISMATCH 4
#define IDS_SEC_NO_PROTOCOL       147
/* A name longer than 30 bytes or not well-formed text (editor and rename). */
#define IDS_SEC_BAD_NAME          180
#define IDS_SEC_PASSWORD_TOO_LONG 181

/* The delete questions: a format with one %s for the name, and a caption. */
#define IDS_SEC_DELETE_USER       5
#define IDS_SEC_DELETE_USER_CAPTION 6
#define IDS_SEC_DELETE_GROUP      7
#define IDS_SEC_DELETE_GROUP_CAPTION 8
/* Rename with an empty new name. */
#define IDS_SEC_EMPTY_NEW_NAME    9

/* The editor's titles: new user, edit user, new group, edit group, copy user, copy group. */
#define IDS_SEC_TITLE_NEW_USER    10
#define IDS_SEC_TITLE_EDIT_USER   11
#define IDS_SEC_TITLE_NEW_GROUP   12
#define IDS_SEC_TITLE_EDIT_GROUP  13
#define IDS_SEC_TITLE_COPY_USER   14
#define IDS_SEC_TITLE_COPY_GROUP  15

/* The filter editor: server 105, application 106, database 107, filter name 108 (30 bytes),
   the rows' grid 104, the member functions 103, the outline's dimensions 109 and the members
   of the chosen one 110; delete row 101, verify 102, OK (verify and store), Cancel, Help. */
#define QUILLANE_DLG_DEFFILTER    "SEC_DEFFILTER"
#define IDC_DF_DELETEROW          101
#define IDC_DF_VERIFY             102
#define IDC_DF_FUNCTIONS          103
#define IDC_DF_GRID               104
#define IDC_DF_SERVER             105
#define IDC_DF_APPLICATION        106
#define IDC_DF_DATABASE           107
#define IDC_DF_NAME               108
#define IDC_DF_DIMENSIONS         109
#define IDC_DF_MEMBERS            110
/* Its notices: no name; a row with members but no access; a row with an access but no
   members; no complete row; the verification's success (text and caption). */
#define IDS_SEC_FILTER_NO_NAME    18
#define IDS_SEC_FILTER_NO_ACCESS  19
#define IDS_SEC_FILTER_NO_MEMBERS 20
#define IDS_SEC_FILTER_NO_ROWS    21
#define IDS_SEC_FILTER_VERIFIED   26
#define IDS_SEC_FILTER_VERIFIED_CAPTION 27
/* The grid's headers and the access levels of a row: read, write and none. */
#define IDS_SEC_FILTER_ACCESS_HEADER  32
#define IDS_SEC_FILTER_MEMBERS_HEADER 33
#define IDS_SEC_FILTER_READ       34
#define IDS_SEC_FILTER_WRITE      35
#define IDS_SEC_FILTER_NONE       36

/* The filters of a database: server 101, application 102, database 103, the filters 104;
   new 105, edit 106, copy 107, rename 108, delete 109, users and groups 110; Close (2). */
#define QUILLANE_DLG_FILTERS      "SEC_FILTERS"
#define IDC_FL_SERVER             101
#define IDC_FL_APPLICATION        102
#define IDC_FL_DATABASE           103
#define IDC_FL_LIST               104
#define IDC_FL_NEW                105
#define IDC_FL_EDIT               106
#define IDC_FL_COPY               107
#define IDC_FL_RENAME             108
#define IDC_FL_DELETE             109
#define IDC_FL_USERS              110
/* The delete question (a format with one %s for the filter's name) and its caption. */
#define IDS_SEC_FILTER_DELETE     16
#define IDS_SEC_FILTER_DELETE_CAPTION 17

/* Copy of a filter: server 101, application 102, database 103, the source filter 104; the
   target application 105, database 106 and filter name 107 (editable, 30 bytes). */
#define QUILLANE_DLG_COPYFILTER   "SEC_COPYFILTER"
#define IDC_CF_SERVER             101
#define IDC_CF_APPLICATION        102
#define IDC_CF_DATABASE           103
#define IDC_CF_SOURCE             104
#define IDC_CF_TARGET_APPLICATION 105
#define IDC_CF_TARGET_DATABASE    106
#define IDC_CF_TARGET_NAME        107
/* Whether an existing target filter is overwritten: text and caption. */
#define IDS_SEC_FILTER_OVERWRITE  30
#define IDS_SEC_FILTER_OVERWRITE_CAPTION 31

/* Rename of a filter: current name 101, new name 102 (30 bytes). */
#define QUILLANE_DLG_RENAMEFILTER "SEC_RENAMEFILTER"
#define IDC_RF_CURRENT            101
#define IDC_RF_NEW                102

/* The users and groups of a filter: server 101, application 102, database 103, filter 104;
   the assigned principals 105 and the others 106; 107 assigns the selected other, 108 takes
   the selected assigned one back. */
#define QUILLANE_DLG_FILTERUSERS  "SEC_FILTERUSERS"
#define IDC_FU_SERVER             101
#define IDC_FU_APPLICATION        102
#define IDC_FU_DATABASE           103
#define IDC_FU_FILTER             104
#define IDC_FU_ASSIGNED           105
#define IDC_FU_OTHERS             106
#define IDC_FU_ASSIGN             107
#define IDC_FU_UNASSIGN           108

/* The calc scripts a user or group may run: server 101, the principal 102, application 103,
   database 104; all calc scripts 105; the granted scripts 106 and the others 107; 108 grants
   the selected other, 109 takes the selected granted one back. */
#define QUILLANE_DLG_CALCS        "SEC_CALCS"
#define IDC_CA_SERVER             101
#define IDC_CA_NAME               102
#define IDC_CA_APPLICATION        103
#define IDC_CA_DATABASE           104
#define IDC_CA_ALL                105
#define IDC_CA_GRANTED            106
#define IDC_CA_OTHERS             107
#define IDC_CA_GRANT              108
#define IDC_CA_REVOKE             109

/* One user's or group's access to the applications: server 101, the principal 102 (empty
   while copying), the applications 103, 104 opens the selected application's databases,
   levels 105 (none), 106 (by database), 107 (full). */
#define QUILLANE_DLG_USERAPPACCESS "SEC_USERAPPACCESS"
#define IDC_UA_SERVER             101
#define IDC_UA_NAME               102
#define IDC_UA_LIST               103
#define IDC_UA_DATABASES          104
#define IDC_UA_NONE               105
#define IDC_UA_BYDATABASE         106
#define IDC_UA_FULL               107

/* One user's or group's access to the databases of one application: server 101, the
   principal 102, application 103, the databases 104; levels 105 to 110 (none, 0x0110, read,
   write, calculate, design); 111 opens the calc-script list, 112 assigns the filter chosen in
   the drop-down list 113. The access to one database of every user and group uses the same
   ids from 104 on, with the database in 103 and the principals in 104. */
#define QUILLANE_DLG_USERDBACCESS "SEC_USERDBACCESS"
#define QUILLANE_DLG_DBACCESS     "SEC_DBACCESS"
#define IDC_DA_SERVER             101
#define IDC_DA_NAME               102
#define IDC_DA_APPLICATION        102
#define IDC_UD_APPLICATION        103
#define IDC_DA_DATABASE           103
#define IDC_DA_LIST               104
#define IDC_DA_NONE               105
#define IDC_DA_0110               106
#define IDC_DA_READ               107
#define IDC_DA_WRITE              108
#define IDC_DA_CALC               109
#define IDC_DA_DESIGN             110
#define IDC_DA_CALCS              111
#define IDC_DA_HASFILTER          112
#define IDC_DA_FILTER             113

/* The access to one application of every user and group: server 101, application 102, the
   principals 103, 104 opens the selected principal's databases, levels 105 to 107 as in
   "SEC_USERAPPACCESS". */
#define QUILLANE_DLG_APPACCESS    "SEC_APPACCESS"
#define IDC_AA_APPLICATION        102
/* The data locks of one database: server 102, application 103, database 104; the holders'
   owner-drawn list 105 (user, locked cells, seconds; the holder as item data); 101 removes
   the selected holder's locks. */
#define QUILLANE_DLG_LOCKS        "SEC_LOCKS"
#define IDC_LK_REMOVE             101
#define IDC_LK_SERVER             102
#define IDC_LK_APPLICATION        103
#define IDC_LK_DATABASE           104
#define IDC_LK_LIST               105
#define IDC_LK_HELP               998

/* The inactive users of a server: server 101, the inactive users 102 (several selectable),
   103 makes the selected ones active; Close (2). The question before activating: text and
   caption. */
#define QUILLANE_DLG_INACTIVEUSERS "SEC_INACTIVEUSERS"
#define IDC_IU_SERVER             101
#define IDC_IU_LIST               102
#define IDC_IU_ACTIVATE           103
#define IDS_SEC_ACTIVATE_QUESTION 37
#define IDS_SEC_ACTIVATE_CAPTION  38

#endif
