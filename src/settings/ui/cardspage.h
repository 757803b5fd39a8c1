#pragma once
// The member-card page: card categories with their default rates, the
// money-to-score ratio and the clearing of scores, issuing and modifying
// cards, and the state buttons of the issued cards.

#include "cards.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <optional>

class DataGrid;
struct CellLook;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RecordSet;
class Shell;

class CardsPage : public QWidget {
    Q_OBJECT
public:
    CardsPage(Shell &shell, QWidget *parent = nullptr);

    // Readies the page when the owner picks its tab: empty entries, the
    // ratio and the category choice (PageControl1Change for this page).
    void prepare();
    bool cardEditMode() const { return m_cardEditMode; }

    // Handlers, named after their controls and events.
    void FlatSpeedButton6Click(); // add a category
    void FlatSpeedButton7Click(); // reset the category entry
    void DBGridEh4Delete();       // Delete in the category grid
    void DataSource4DataChange(); // the category choice follows the categories
    void fb1Change();             // the chosen category's rate
    void kb1Click();              // save the card
    void kb2Click();              // reset, load for modifying, or cancel modifying
    void kb3Click();              // modify the selected card
    void kb4Click();              // cancel the card
    void kb7Click();              // card lost
    void kb5Click();              // issue again
    void kb6Click();              // delete the card
    void FlatSpeedButton8Click(); // save the score ratio
    void FlatSpeedButton9Click(); // clear all scores

private:
    void buildControls();
    void buildCategories(QGroupBox *box);
    void buildIssuing(QGroupBox *box);
    void buildCardList(QGroupBox *box);
    void wireEvents();
    void lookOfCard(int row, int column, CellLook &look) const;
    // Fills the category choice; false when there is no category.
    bool fillCategoryChoice();
    void selectByText(QComboBox *combo, const QString &text);
    void cardAction(MemberCards::Action action);
    void setCardListEnabled(bool enabled);
    bool run(const std::function<void()> &handler);

    Shell &m_shell;
    MemberCards m_cards;
    bool m_cardEditMode = false;
    // Whether the entry fields hold a card loaded for modifying; the reset
    // button reads "取消修改" then.
    enum class Mode { Adding, Modifying };
    Mode m_mode = Mode::Adding;
    std::optional<qint64> m_modifiedCard; // the card being modified
    double m_modifiedScore = 0;           // its score as the form showed it
    QIcon m_usablePicture;
    QIcon m_unusablePicture;

public:
    RecordSet *ADOQuery5 = nullptr;       // the categories
    RecordSet *ADOQuery6 = nullptr;       // the issued cards
    // Categories, ratio, clearing.
    QLineEdit *k1 = nullptr;              // category name
    QLineEdit *k2 = nullptr;              // category rate
    QPushButton *FlatSpeedButton6 = nullptr; // add
    QPushButton *FlatSpeedButton7 = nullptr; // reset
    DataGrid *DBGridEh4 = nullptr;        // categories
    QLineEdit *k3 = nullptr;              // money that earns one point
    QPushButton *FlatSpeedButton8 = nullptr; // save the ratio
    QPushButton *FlatSpeedButton9 = nullptr; // clear member scores
    // Issuing.
    QLineEdit *kk1 = nullptr;             // card number
    QComboBox *fb1 = nullptr;             // category
    QLabel *Label16 = nullptr;            // the category's rate
    QComboBox *fb2 = nullptr;             // state
    QLineEdit *kk2 = nullptr;             // holder
    QLineEdit *kk3 = nullptr;             // contact
    QPlainTextEdit *kkm = nullptr;        // memo
    QLabel *Label23 = nullptr;            // "修改记录!"
    QLabel *Label21 = nullptr;            // score caption
    QLineEdit *kk4 = nullptr;             // score
    QDateEdit *dp1 = nullptr;             // start date
    QPushButton *kb1 = nullptr;           // save
    QPushButton *kb2 = nullptr;           // reset / cancel modifying
    // Issued cards.
    DataGrid *DBGridEh5 = nullptr;
    QWidget *Panel2 = nullptr;            // the state buttons
    QPushButton *kb3 = nullptr;           // modify
    QPushButton *kb6 = nullptr;           // delete
    QPushButton *kb7 = nullptr;           // card lost
    QPushButton *kb4 = nullptr;           // cancel card
    QPushButton *kb5 = nullptr;           // issue again
};
