// Windows-1252 texts. Each escape ends its literal, so a following letter is never read as hex.
#include "frontend/texts.h"

#include "frontend/banner_files.h"
#include "frontend/helper_file.h"
#include "frontend/memory_stats.h"
#include "toolkit/number_text.h"

// WinMain copies this and productVersion into appName and appVersion before the first check runs.
const char productName[] = "Ordalix";
const char productVersion[] = "1.0.1";
const char errorCaption[] = "Fehler";
const char helperMissingText[] =
    "Die Datei ''" ORDALIX_HELPER_FILE "'' konnte nicht gefunden werden.";
const char notEnoughMemoryText[] =
    "Sie haben nicht gen\xFC"
    "gend Arbeitsspeicher.";
// The parts are joined at compile time, so the argument has to be a string literal or a macro that
// expands to one; a variable would not compile.
#define BANNER_FAILED_TEXT(file) "Die Datei ''" file "'' konnte nicht geladen werden."
const char banner1FailedText[] = BANNER_FAILED_TEXT(ORDALIX_BANNER1_FILE);
const char banner2FailedText[] = BANNER_FAILED_TEXT(ORDALIX_BANNER2_FILE);
const char banner3FailedText[] = BANNER_FAILED_TEXT(ORDALIX_BANNER3_FILE);
const char banner4FailedText[] = BANNER_FAILED_TEXT(ORDALIX_BANNER4_FILE);

const char confirmationText[] =
    "Diese Anwendung r\xE4"
    "umt Ihr Arbeitsspeicher auf und schafft mehr Platz f\xFC"
    "r andere "
    "Programme.\r"
    "Bitte beenden Sie alle Programme, die noch aktiv sind, bevor Sie mit diesem Vorgang "
    "fortsetzen.\r"
    "Sie m\xFC"
    "ssen als Administrator angemeldet sein, um diesen Vorgang durchf\xFC"
    "hren zu "
    "k\xF6"
    "nnen.\r"
    "Soll der Vorgang jetzt gestartet werden?";

// The contact line, with its line end, is what the packager gives the build (ORDALIX_CONTACT,
// cmake/contact-line.cmake); none by default, so that no address is shown that reaches nobody.
#ifndef ORDALIX_CONTACT_LINE
#define ORDALIX_CONTACT_LINE ""
#endif

const char productInfoCaption[] = "Informationen";
const char productInfoBlock[] =
    "\r\xA9"
    " 2026 Ordalix-Team. Alle Rechte vorbehalten.\r" ORDALIX_CONTACT_LINE
    "\r"
    "Bilddekodierung mit libpng und zlib.";

// Has to fit the InfoText gadget, which is 380 by 60 in the 96-DPI layout. The doubled \r leaves a
// blank line between the two sentences.
const char infoText[] =
    "Bitte warten Sie, bis der Vorgang abgeschlossen ist.\r\r"
    "Es ist m\xF6"
    "glich, dass der Computer w\xE4"
    "hrend des Vorgangs einige Minuten lang nicht "
    "reagiert.";
const char cancelCaption[] = "Abbrechen";
// Asked while the worker is still running: ConfirmCancel stops it only after a Yes, and any other
// answer lets the run go on.
const char cancelQuestionText[] =
    "Ihr Arbeitsspeicher wird gerade aufger\xE4"
    "umt.\r"
    "Soll der Vorgang wirklich abgebrochen werden?";
// Shown when no helper was started, and also when memory use stayed the same or grew between the
// snapshots.
const char nothingFreedText[] =
    "Der Vorgang wurde abgeschlossen, aber es konnte nichts freigegeben werden.";

// The space is put in whatever the parts hold, so an empty version would leave it trailing.
std::string WindowTitle(const std::string& name, const std::string& version) {
  return name + " " + version;
}

// FreedAmount writes shownMB only when it returns true, so the number is read only after that
// test. With 4 helpers, 3000 MB before and 1200 MB after, 1800 is shown; with 1200 MB both times
// the difference is 0 and nothingFreedText is returned.
std::string ResultText(int helpersStarted, int32_t before, int32_t after) {
  int64_t shownMB = 0;
  if (!FreedAmount(helpersStarted, before, after, &shownMB)) return nothingFreedText;
  return "Der Vorgang wurde abgeschlossen.\rFreigegebener Speicher: " + TkNumberToText(shownMB) +
         " MB";
}
