// The event wait: events queued earlier first, else at most one message per call.
#include <deque>

#include "toolkit/internal.h"
#include "toolkit/toolkit.h"

namespace {

struct QueuedEvent {
  TkEvent kind;
  int gadget;
};

std::deque<QueuedEvent> queuedEvents;
int eventGadget;

HACCEL TabAccelerators() {
  static HACCEL table;
  if (!table) {
    ACCEL keys[] = {{FVIRTKEY, VK_TAB, TkCommandNextGadget},
                    {FVIRTKEY | FSHIFT, VK_TAB, TkCommandPreviousGadget}};
    table = CreateAcceleratorTableW(keys, 2);
  }
  return table;
}

bool TakeQueuedEvent(TkEvent* event) {
  if (queuedEvents.empty()) return false;
  *event = queuedEvents.front().kind;
  eventGadget = queuedEvents.front().gadget;
  queuedEvents.pop_front();
  return true;
}

// Keyboard and mouse input, posted and sent messages, timers, paints and hot keys.
const DWORD wakeMask = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER |
                       QS_PAINT | QS_SENDMESSAGE | QS_HOTKEY | QS_ALLPOSTMESSAGE;

}  // namespace

void TkQueueEvent(TkEvent kind, int gadget) { queuedEvents.push_back({kind, gadget}); }

void TkClearEvents() { queuedEvents.clear(); }

TkEvent TkWaitEvent(unsigned timeoutMs) {
  TkEvent event;
  if (TakeQueuedEvent(&event)) return event;
  eventGadget = 0;
  MSG msg;
  // A message sent by another thread is handled inside PeekMessage, so what it produced is
  // looked for even when no message is returned.
  if (!PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
    if (TakeQueuedEvent(&event)) return event;
    MsgWaitForMultipleObjects(0, 0, FALSE, timeoutMs, wakeMask);
    if (!PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) return TakeQueuedEvent(&event) ? event : TkNoEvent;
  }
  HWND active = GetActiveWindow();
  if (!TkIsToolkitWindow(active) || !TranslateAcceleratorW(active, TabAccelerators(), &msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return TakeQueuedEvent(&event) ? event : TkOtherEvent;
}

int TkEventGadget() { return eventGadget; }
