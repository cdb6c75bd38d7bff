// The question before anything happens, and the product information behind its Help button.
#include <windows.h>

#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"

MSGBOXPARAMSW HelpBoxParams = {sizeof(MSGBOXPARAMSW), 0, 0, 0, 0, 0, 0, 0, 0, 0};

int MessageBoxWithHelp(const char* caption, const char* text, unsigned style) {
  // The box's own copies, as UTF-16 from the 1252 texts (see TkWideText).
  std::wstring ownCaption = TkWideText(caption);
  std::wstring ownText = TkWideText(text);
  HelpBoxParams.lpszText = ownText.c_str();
  HelpBoxParams.lpszCaption = ownCaption.c_str();
  HelpBoxParams.dwStyle = style;
  HelpBoxParams.lpfnMsgBoxCallback = ShowProductInfo;

  // Help must show the information and only Yes or No may answer, under Wine too.
  int reply = TkYesNoHelpBox(&HelpBoxParams);

  // The copies go now; the record must not point at them.
  HelpBoxParams.lpszText = 0;
  HelpBoxParams.lpszCaption = 0;
  return reply;
}

// F1 in the information box, which has no Help of its own, hands WM_HELP on to its owner, the
// confirmation box, whose callback then runs again inside the first information box: without the
// guard each F1 stacked one more box (five F1 presses needed 31 closes). The box that is up is
// the one the user asked for, so a help event while it is up changes nothing.
void CALLBACK ShowProductInfo(LPHELPINFO) {
  static bool infoBoxUp;
  if (infoBoxUp) return;
  infoBoxUp = true;
  std::string text = AppTitle() + productInfoBlock;
  TkMessageBox(productInfoCaption, text.c_str(), MB_OK | MB_ICONINFORMATION);
  infoBoxUp = false;
}

int AskToStart() {
  return MessageBoxWithHelp(AppTitle().c_str(), confirmationText,
                            MB_YESNO | MB_ICONINFORMATION | MB_HELP);
}
