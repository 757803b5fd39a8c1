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

void selectAllOnFocus(QLineEdit *edit)
{
    edit->installEventFilter(new SelectAllOnFocus(edit)); // owned by the edit
}
