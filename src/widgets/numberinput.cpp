#include "numberinput.h"

#include "funlib.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            // Let the edit take the focus its own way first, which places
            // the cursor, then select everything.
            static_cast<QObject *>(edit)->event(event);
            edit->selectAll();
            // A mouse click places the cursor after focusing; select again
            // once the click is done.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            return true;
        }
        return false;
    }
};

} // namespace

bool isNumberKeyText(const QString &typed)
{
    if (typed.size() != 1)
        return false;
    // A full-width digit or point from a Chinese input method counts as its
    // ASCII form.
    const QChar c = fun_lib::ascii_number_text(typed).at(0);
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'\b' || c == u'\r';
}

void selectAllOnFocus(QLineEdit *edit)
{
    edit->installEventFilter(new SelectAllOnFocus(edit)); // owned by the edit
}
