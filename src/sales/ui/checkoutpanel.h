#pragma once
// The checkout panel p6: discount rate, salesperson, member card, cash,
// amount due and change, and the settling of the bill. It knows no other
// panel: it works on the shared bill session and says what happened through
// signals, which the main window wires.

#include "billsession.h"
#include "checkoutmoney.h"
#include "checkoutservice.h"
#include "shell.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CheckoutPanel : public QWidget {
    Q_OBJECT
public:
    CheckoutPanel(Shell &shell, BillSession &session, QWidget *parent = nullptr);

    // Opened by the settle button for the current bill of the session.
    void open();
    // The checkout inputs back to a fresh bill's values.
    void resetInputs();

    // True while a bill is being written; the window must not close then.
    bool isSettling() const { return m_settling; }
    // Options changed while running: member entry and rounding act at once.
    void followOptions();

    // Handlers, named after their controls.
    void Button2Click();
    void e4Change();
    void Edit1Change();
    void e5Change();
    void ee1Change();
    void ssp1Click();
    void ssp2Click();
    void payChange();            // a method, the split or its amount changed
    void pmSplitClick();         // the split turned on or off

signals:
    // A bill was settled and committed; the next bill has not started yet,
    // so its receipt can be printed now.
    void settled(const QString &billNumber);
    // The panel is to be hidden (after a checkout or by its cancel button).
    void closing();
    // A settle attempt is over, whatever its outcome.
    void settleFinished();

private:
    void buildControls();
    void buildPayment();
    void wireEvents();
    void wirePayment();
    // The payment as the controls choose it; a split amount that does not
    // convert counts as 0.
    PaymentChoice paymentChoice() const;
    // Back to cash, without a split.
    void resetPayment();
    // Enter in the cash edit settles when a cash amount is given.
    bool Edit1Enter(QKeyEvent *key);
    void collapseCard();
    bool run(const std::function<void()> &handler);
    // The amounts of the current bill at a rate and a cash amount, worked
    // out by the checkout core; a rate or cash that does not convert counts as 0.
    CheckoutQuote quote(std::optional<double> rate, std::optional<double> cash);
    // The quote of what the controls hold now.
    CheckoutQuote currentQuote();
    void focusSelected(QLineEdit *edit);
    // The settling itself, once confirmed.
    void settle(SettleRequest request);

    Shell &m_shell;
    BillSession &m_session;
    CheckoutService m_service;
    bool m_settling = false;
    // A card was just found while typed or swiped into the card field: the
    // Enter ending it is still to come and belongs to the card.
    bool m_cardEnterDue = false;

public:
    QLabel *Label21 = nullptr;         // panel title
    QGroupBox *FlatGroupBox3 = nullptr;
    QLabel *Label24 = nullptr, *Label25 = nullptr; // bill total
    QLabel *Label4 = nullptr;
    QLineEdit *e4 = nullptr;           // rate
    QLabel *Label40 = nullptr;         // rate name
    QLabel *Label20 = nullptr;
    QLineEdit *e5 = nullptr;           // salesperson code
    QLabel *Label13 = nullptr;         // salesperson name
    QGroupBox *FlatGroupBox10 = nullptr;
    QLabel *Label22 = nullptr, *Label23 = nullptr; // amount due
    QLabel *Label7 = nullptr;
    QLineEdit *Edit1 = nullptr;        // cash received
    QLabel *Label8 = nullptr, *Label9 = nullptr;   // change
    QGroupBox *gb1 = nullptr;          // member card box
    QLineEdit *ee1 = nullptr;          // card number
    QLabel *Label28 = nullptr;
    QLabel *Label29 = nullptr, *Label33 = nullptr; // category
    QLabel *Label32 = nullptr, *Label34 = nullptr; // rate and state
    QLabel *Label30 = nullptr, *Label35 = nullptr; // holder
    QLabel *Label31 = nullptr, *Label36 = nullptr; // contact
    QGroupBox *gbPay = nullptr;        // "支付方式:"
    QRadioButton *pm1 = nullptr, *pm2 = nullptr, *pm3 = nullptr, *pm4 = nullptr; // cash, WeChat, Alipay, card
    QButtonGroup *pmGroup = nullptr;   // the four methods, ids in PayBook's order
    QCheckBox *pmSplit = nullptr;      // "组合支付"
    QComboBox *pmSecond = nullptr;     // the split's second method
    QLineEdit *pmAmount = nullptr;     // what the second method pays
    QLabel *pmParts = nullptr;         // what each method pays
    QPushButton *ssp1 = nullptr;       // check out
    QPushButton *ssp2 = nullptr;       // cancel checkout for now
};
