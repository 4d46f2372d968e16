// Confirmation messages: the numbered questions destructive edits ask, which the analyst
// can switch off; their manager, the global asking functions and the message form.
#ifndef RQD_MESSAGES_H
#define RQD_MESSAGES_H

#include <vector>

#include "framework.h"

class CRQDFrame;

class CRQDMessage {
 public:
  UINT m_id = 0;
  CString m_question;
  CString m_label;
  UINT m_enabled = 1;
  UINT m_fifth = 0;
  UINT m_sixth = 0;
};

#define RQD_MESSAGES_RESOURCE "IDR_MESSAGES_DATA"
#define RQD_MESSAGES_TYPE "RQD_MESSAGES_DATA"
#define RQD_MESSAGES_SUBKEY "ConfirmationMessages"
#define RQD_MESSAGE_SAVE_ON_EXIT 8
#define RQD_MESSAGE_LOSE_RESTRICTIONS 7
#define RQD_MESSAGE_DELETE_SUBSET 3
#define RQD_MESSAGE_DELETE_RULE 4
#define RQD_MESSAGE_DELETE_RESTRICTION 5
#define RQD_MESSAGE_DELETE_SORT 6

class CRQDMessageManager {
 public:
  // Loads the table and then the flags when all three are given, else stays empty.
  CRQDMessageManager(HMODULE module, const char* resource, HKEY key);
  ~CRQDMessageManager();
  CRQDMessage* Find(UINT id);
  // The default without asking when the message is absent or off; else the button pressed.
  int Ask(UINT id, int defaultAnswer, UINT word, UINT type, int helpId);
  void SaveFlags(HKEY key);
  HKEY Key() const { return m_key; }

  std::vector<CRQDMessage*> m_messages;

 private:
  void LoadTable(HMODULE module, const char* resource);
  void LoadFlags(HKEY key);
  HKEY m_key = nullptr;
};

int AskConfirmation(CWnd* view, UINT id, int defaultAnswer, UINT word, UINT type, int helpId);
int ConfirmLoseRestrictions(CWnd* view);

// The owner-drawn list with a check box before each label.
class CRQDCheckListBox : public CListBox {
 public:
  int AddItem(const char* text, void* data, BOOL checked);
  BOOL GetCheck(int index) const;
  void SetCheck(int index, BOOL checked);
  int ItemHeight() const;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Called when a check changes and when the list loses the focus.
  void (*m_onChange)(void* owner) = nullptr;
  void* m_owner = nullptr;

 private:
  void Toggle(int index);
  void DrawItem(const DRAWITEMSTRUCT* item);
  std::vector<BOOL> m_checks;
};

#define RQD_MESSAGE_FORM 209
#define RQD_MESSAGE_LIST 246

class CMessageView : public CFormView {
  DECLARE_DYNCREATE(CMessageView)
 public:
  CMessageView() : CFormView(RQD_MESSAGE_FORM) {}
  // Attaches the list, fills it from the frame's manager and shrinks it to its items.
  void InitMessages();
  void Fill();
  // Each message takes its item's check.
  void ApplyChecks();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }

  CRQDCheckListBox m_list;
  CRQDMessageManager* m_manager = nullptr;
};

// The frame's entry points for the manager and the forms.
void* rqdCreateMessageManager(CRQDFrame* frame);
void rqdSaveMessageFlags(void* manager);
int rqdSaveOnExitMessage(void* manager);
void rqdDeleteMessageManager(void* manager);
void rqdCreateForms(CRQDFrame* frame);

#endif
