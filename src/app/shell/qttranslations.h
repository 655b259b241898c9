#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of edits) in the
// program's language, Chinese, whatever the desktop's locale.

class QCoreApplication;
class QTranslator;

namespace tb::gui {

// Installs Qt's Chinese translations into `app` from Qt's translations folder. Returns the
// translator, owned by `app`, or null when the files are not there: Qt then stays English.
QTranslator* installQtTranslations(QCoreApplication& app);

}  // namespace tb::gui
