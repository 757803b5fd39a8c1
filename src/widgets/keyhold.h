#pragma once
// Holds the keys typed while the counter moves from one step to the next
// (a confirmation box closing, the checkout handing back to the sales
// panel) and hands them on, in the order typed, to the widget that has the
// focus when the step is over. A scanner types the next customer's code
// within milliseconds of the cashier's Enter; without this, keys that
// arrive while no widget is ready for them go to a closing box or a panel
// being hidden and are lost. Keys that answer a box still showing pass.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;

class KeyHold : public QObject {
public:
    // Starts holding the keys meant for the widgets of `window`.
    explicit KeyHold(QWidget *window);
    // Releases what is held.
    ~KeyHold() override;
    KeyHold(const KeyHold &) = delete;
    KeyHold &operator=(const KeyHold &) = delete;

    // Stops holding and sends the held keys to the window's focus widget.
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    bool m_holding = true;
};
