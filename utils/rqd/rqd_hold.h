// A modal road's hold on the node it works for. The composer's dialogs and questions are
// modal only to its frame, so the host may close a sheet or a book, or release the composer,
// while one is up. Releasing a held node marks the hold and ends every dialog opened under
// it; the road asks Alive() once its dialog is gone and then leaves the node alone.
#ifndef RQD_HOLD_H
#define RQD_HOLD_H

#include <windows.h>

#include <vector>

class CRQDNode;

class CRQDNodeHold {
 public:
  explicit CRQDNodeHold(const CRQDNode* node);
  ~CRQDNodeHold();
  CRQDNodeHold(const CRQDNodeHold&) = delete;
  CRQDNodeHold& operator=(const CRQDNodeHold&) = delete;
  // False once the node was released.
  bool Alive() const { return m_node != nullptr; }

  // The node's destructor: every hold on it is marked and its dialogs ended.
  static void NodeReleased(const CRQDNode* node);
  // Whether any hold exists (the node destructor's quick test).
  static bool Any() { return s_newest != nullptr; }

 private:
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
  void EndDialogs();

  const CRQDNode* m_node;
  std::vector<HWND> m_dialogs;
  CRQDNodeHold* m_older = nullptr;
  CRQDNodeHold* m_newer = nullptr;
  static CRQDNodeHold* s_newest;
  static HHOOK s_hook;
};

#endif
