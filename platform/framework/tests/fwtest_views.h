// Panes and forms the framework's window tests build with, in the test program and in the
// test library alike (each module has its own copy of the framework).
#ifndef FWTEST_VIEWS_H
#define FWTEST_VIEWS_H

#include <vector>

#include "framework.h"

#define FWTEST_TILE_CLASS "QORFWTESTTILE"

// A view that records the messages it sees, first message first.
class TRecordingView : public CView {
  DECLARE_DYNCREATE(TRecordingView)
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnDraw(CDC* dc) override;
  std::vector<UINT> m_messages;
};

// The class a dialog template names: its windows get an object from the class factory.
class TTile : public TRecordingView {
  DECLARE_DYNCREATE(TTile)
 public:
  void OnDraw(CDC* dc) override;
};

class TTestTree : public CTreeView {
  DECLARE_DYNCREATE(TTestTree)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  std::vector<UINT> m_commands;
  std::vector<UINT> m_notifications;  // codes of the tree's own notifications
};

class TTestForm : public CFormView {
  DECLARE_DYNCREATE(TTestForm)
 public:
  TTestForm();
};

// Registers the tile class and its factory in this module.
BOOL fwtestRegisterClasses();

#endif
