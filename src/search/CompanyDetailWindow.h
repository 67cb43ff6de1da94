#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class KeyedListView;
class QPushButton;

// The frame of the two company detail windows: the contact and bank data of one company as
// fifteen labelled rows ("名称" and "内容"), read while the window loads. The window only reads;
// it has no result. "退出[&E]" or the close box unloads it.
//
// Loading adds the two columns and the fifteen labels with empty values, then asks for the
// company's row (LoadDetailRows); each reply row writes its fifteen cells into the values, so
// the last row stays on show. A reply without a table or without rows leaves the values empty;
// a failure while reading keeps what was written. Nothing shows a message.
class CompanyDetailWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 5535;
    static constexpr int HeightTwips = 6915;
    static constexpr int ListWidthTwips = 5400;
    static constexpr int ListHeightTwips = 6225;
    static constexpr int LabelColumnTwips = 1200;

    // The labels of the rows, top to bottom, and the columns they read.
    static const QStringList Labels;
    static const QString FieldList; // "qiye,dizh,...,jish,"

    KeyedListView* ListView1;
    QPushButton* commandT;

    // Asks for the company's row and writes its values; true when the whole reply was read.
    bool LoadDetailRows();

protected:
    enum class Placement { CentreOfScreen, CentreOfOwner };
    struct Description {
        QString name;
        QString caption;
        std::function<QString()> base; // server and folder of the data page
        QString page;
        QString table;
        std::function<qint64()> id; // the company's id, from the selection state
        int valueColumnLessTwips;   // the column "内容" is the list's width less this
        Placement placement;
    };
    CompanyDetailWindow(const Description& description, QWidget* owner);

    void keyPressEvent(QKeyEvent* event) override;

private:
    void place(QWidget* owner);

    Description description_;
};
