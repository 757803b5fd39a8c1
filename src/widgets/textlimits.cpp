/*
 * Caps typed text for each kind of entry and shows long texts elided. Line edits and editable
 * combo boxes rely on Qt's maximum length, while a plain-text edit is trimmed after each change.
 * Every capped entry gets the cap added to its tooltip. elideLongText stops a label from asking
 * for its full width and installs a filter that paints it elided.
 */
#include "textlimits.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>

#include <algorithm>

namespace textlimit {

namespace {

// Paints its label's text elided to the label's width in place of the
// label's own painting, which would cut it or ask for its whole width.
class ElidingPainter : public QObject {
public:
    explicit ElidingPainter(QLabel *label)
        : QObject(label)
        , m_label(label)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every other event passes on untouched; returning true for the paint suppresses QLabel's
        // own painting.
        if (watched != m_label || event->type() != QEvent::Paint)
            return false;
        const QRect area = m_label->contentsRect().adjusted(m_label->margin(), m_label->margin(),
                                                            -m_label->margin(), -m_label->margin());
        const QString full = m_label->text();
        const QString shown = m_label->fontMetrics().elidedText(full, Qt::ElideRight, area.width());
        // The whole text stays readable in the tip while it is cut.
        m_label->setToolTip(shown == full ? QString() : full);
        QPainter painter(m_label);
        m_label->style()->drawItemText(&painter, area, int(m_label->alignment()), m_label->palette(),
                                       m_label->isEnabled(), shown, m_label->foregroundRole());
        return true;
    }

private:
    QLabel *m_label;
};

} // namespace

QString tip(int maxChars)
{
    return QStringLiteral("最多%1个字").arg(maxChars);
}

namespace {

// The entry's own tip, if any, above the cap.
void addTip(QWidget *widget, int maxChars)
{
    const QString own = widget->toolTip();
    widget->setToolTip(own.isEmpty() ? tip(maxChars) : own + QLatin1Char('\n') + tip(maxChars));
}

} // namespace

void limit(QLineEdit *edit, int maxChars)
{
    edit->setMaxLength(maxChars);
    addTip(edit, maxChars);
}

void limit(QComboBox *editable, int maxChars)
{
    // The line edit carries the cap and its own tip, and the combo box gets the tip too; a
    // non-editable box has no line edit, so it only gets the tip.
    if (QLineEdit *edit = editable->lineEdit())
        limit(edit, maxChars);
    addTip(editable, maxChars);
    fitList(editable);
}

void fitList(QComboBox *list)
{
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(8);
}

void limit(QPlainTextEdit *edit, int maxChars)
{
    addTip(edit, maxChars);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxChars] {
        const QString text = edit->toPlainText();
        // Setting the trimmed text emits textChanged again; that call finds the text within the
        // cap and returns, so the trim does not repeat.
        if (text.size() <= maxChars)
            return;
        QTextCursor cursor = edit->textCursor();
        // The cursor stays where it was, or moves to the cap if it was beyond it. Pasting 10
        // characters at position 195 with a cap of 200 cuts the text to 200 and leaves the cursor
        // at 200.
        const int position = std::min(cursor.position(), maxChars);
        edit->setPlainText(text.left(maxChars));
        cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    });
}

void elideLongText(QLabel *label)
{
    label->setWordWrap(false);
    QSizePolicy policy = label->sizePolicy();
    // An Ignored horizontal policy lets the layout give the label less than its size hint, which
    // is the full text width.
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    label->installEventFilter(new ElidingPainter(label));
}

QString elided(const QString &text, const QFont &font, int pixels)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, pixels);
}

} // namespace textlimit
