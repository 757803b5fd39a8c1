#pragma once
// Qt's own texts (edit menus, standard dialogs, print dialogs) in Chinese.

class QCoreApplication;
class QTranslator;

// Loads Qt's zh_CN translation from Qt's translations folder and installs it
// on the application, which owns it; nothing when the translation files are
// not installed.
QTranslator *installQtChinese(QCoreApplication &app);
