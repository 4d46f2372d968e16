// The tab-strip control: "TSWCTRL" shows one to four rows of tabs, "TSWBDRCTRL" the page
// frame below them. Both sit in the owner dialog's template; the strip asks the owner's
// dialog procedure for its description and labels and tells it when the selection changes.
#ifndef ADM_TABSTRIP_H
#define ADM_TABSTRIP_H

#include <windows.h>

#include <cstdint>

#include "adm_tabstrip_layout.h"

// Strip to owner, wParam the strip's id, lParam new index << 16 | (old index & 0xFFFF);
// the owner shows the new page. Also sent at the first paint with the style bit below.
#define TSWM_SELCHANGE 1456
// Strip to owner, wParam the strip's id, lParam a TSWTEXTREQ: the owner copies the label of
// tab index and answers non-zero (bit 0: the tab is enabled), 0 when there is no such tab.
#define TSWM_GETTABTEXT 1457
// Strip to owner, wParam the strip's id, lParam a zeroed TSWDESC to fill.
#define TSWM_INIT 1458
// Owner to strip: build the strip from the owner's answers; 1 when built, 0 when not.
#define TSWM_RESET 1459
// Owner to strip, wParam a tab index, lParam its new enabled state (low word); 1 when set.
#define TSWM_SETTABSTATE 1460

enum {
  TSWS_ONLYSELECTED = 4,  // every tab but the initial one starts disabled
  TSWS_MNEMONICS = 8,     // labels carry "&" mnemonics
  TSWS_3D = 64,           // three-dimensional look
  TSWS_NOTIFYFIRST = 128  // TSWM_SELCHANGE with the initial selection at the first paint
};

struct TSWDESC {
  int32_t rows;  // 1..4, or -1 to let the strip choose
  uint32_t selected;
  uint32_t style;
  uint32_t key;  // control id of the page frame; also the strip's handle for tswSelectTab
};

struct TSWTEXTREQ {
  uint32_t index;
  char text[TSW_LABEL_SIZE];
};

// Registers "TSWCTRL" and "TSWBDRCTRL" afresh; the result of the second registration.
ATOM tswRegisterClasses(HINSTANCE instance);

// Copies count bytes, also between overlapping areas.
void tswMoveBytes(void* destination, const void* source, uint32_t count);

// Selects tab index of the strip with that key (the active dialog's first); an index not
// below the tab count, or a key no strip has, does nothing.
void tswSelectTab(uint32_t key, uint32_t index, int setFocus);
// The selected tab of the strip with that key (the active dialog's first), 0 when none.
uint32_t tswGetCurSel(uint32_t key);
// Alt+letter in an owner dialog: selects the first tab of its strips with that mnemonic.
int tswSelectByMnemonic(HWND dialog, int character);

// The strip's current layout, for tests; FALSE for a window without a strip.
BOOL tswGetLayout(HWND strip, TswGeometry* out);

#endif
