// Resource ids of the composer library.
#ifndef TIFFEK_RES_H
#define TIFFEK_RES_H

#define IDR_RQD_GRIDDESIGNER 102
#define IDR_RQD_SSBOOK 108
#define IDR_RQD_SSSHEET 112

#define IDS_RQD_SPREADSHEET 176
#define IDS_RQD_CAPTION 177
#define IDS_RQD_APPNAME 215
#define IDS_RQD_ALREADY_RUNNING 217

#endif
