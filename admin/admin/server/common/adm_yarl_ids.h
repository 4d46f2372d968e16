// String resources of the admin-language sessions (adm_yarl.rci).
#ifndef ADM_YARL_IDS_H
#define ADM_YARL_IDS_H

#define IDS_YARL_LINE_BREAK 2030
#define IDS_YARL_DISPLAY_SESSION 2059

#endif
