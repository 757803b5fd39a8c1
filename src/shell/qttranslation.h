#pragma once
// Qt's own texts (edit menus, standard dialogs, print dialogs) in Chinese.

class QCoreApplication;

// Loads Qt's zh_CN translation from Qt's translations folder and installs it
// on the application; false when the translation files are not installed.
bool installQtChinese(QCoreApplication &app);
