#pragma once
// Qt's own texts (edit menus, standard dialogs, print dialogs) in Chinese,
// and the Chinese locale for what Qt formats itself (dates, month names).

class QCoreApplication;
class QTranslator;

// Loads Qt's zh_CN translation from Qt's translations folder and installs it
// on the application, which owns it; nothing when the translation files are
// not installed.
QTranslator *installQtChinese(QCoreApplication &app);

// Makes Chinese (China) the default locale, whatever the machine is set to:
// date pickers show the Chinese short date and their calendars Chinese month
// and day names. Numbers keep "." and no group separators.
void useChineseLocale();
