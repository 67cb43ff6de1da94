#include "content/FrmQUST_WEB.h"

#include "catalogue/PickerPictures.h"
#include "core/SplitterLayout.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "editor/FieldBoxes.h"
#include "editor/ListColumns.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>

namespace {
const QString NewRowText = QStringLiteral("新添调查");
constexpr int BoxLeft = 930;     // twips from the pane's left edge
constexpr int BoxMargin = 1000;  // a box is as wide as the pane less this
constexpr int ListTwips = 4200;
// The boxes: category, question, name, reply.
enum Box { Category = 0, Question = 1, Name = 2, Reply = 3 };
} // namespace

FrmQUST_WEB::FrmQUST_WEB(QWidget* parent) : EditorFrame(parent) {
    setObjectName(QStringLiteral("FrmQUST_WEB"));
    setWindowTitle(QStringLiteral("调查登记"));
    setFixedSize(Twips::size(9600, 6915));

    setToolbar({{QStringLiteral("Add"), QStringLiteral("增加")},
                {QStringLiteral("Update"), QStringLiteral("保存"), false},
                {QStringLiteral("Exit"), QStringLiteral("退出")}},
               QStringLiteral("Update"), QStringLiteral("Exit"));

    ListView1 = new KeyedListView;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setCheckBoxes(true);
    connect(ListView1, &KeyedListView::itemClick, this, &FrmQUST_WEB::rowClicked);
    connect(ListView1, &KeyedListView::itemCheck, this, &FrmQUST_WEB::rowTicked);

    Picture1 = new QFrame;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    boxes = new FieldBoxes(4, this);
    const QStringList labels = {QStringLiteral("类    别"), QStringLiteral("问    题"), QStringLiteral("名    称"),
                                QStringLiteral("答    复")};
    for (int i = 0; i < 4; ++i) {
        const int top = 240 + i * 480;
        boxes->addLine(i, Picture1, QRect(BoxLeft, top, 3000, 360), QStringLiteral("Label%1").arg(i + 1), labels[i],
                       QRect(120, top + 45, 800, 300));
    }
    Picture1->installEventFilter(this);
    watch(boxes);
    setSaveOnlyWhenModified(true);
    setAskBeforeLeavingRecord(true);

    setPanes(ListView1, Picture1);
    splitter()->setSizes({Twips::pixels(ListTwips), width()});

    ListView1->setColumns({QStringLiteral("名称"), QStringLiteral("浏览")});
    ListColumns::fit(ListView1, {600});
    addAllowed_ = true;
    saveAllowed_ = false;
    UpdateToolbarState();
    LoadSurveys();
    if (QTreeWidgetItem* first = ListView1->itemAt(0)) openRow(first);
    setModified(false);
}

bool FrmQUST_WEB::eventFilter(QObject* watched, QEvent* event) {
    // At every layout pass the boxes take the pane's width less the margin.
    if (watched == Picture1 && event->type() == QEvent::Resize) {
        for (int i = 0; i < boxes->count(); ++i) {
            QWidget* box = boxes->box(i);
            box->resize(std::max(Picture1->width() - Twips::pixels(BoxMargin), 0), box->height());
        }
    }
    return EditorFrame::eventFilter(watched, event);
}

bool FrmQUST_WEB::LoadSurveys() {
    const FieldsQuery query{QStringLiteral("QUST"), QStringLiteral("id,qust,diji,noth,"),
                            QStringLiteral("QIYE_ID=") + RowFilter::Number(enterprise().qiyeId()),
                            QStringLiteral("NOTH,ID")};
    // A key already listed ends the loading there.
    return query.run(this, enterprise().dataPages(), [this](GetHtml& html) {
        const QString id = html.GetRowItem();
        const QString name = html.GetRowItem();
        const QString views = html.GetRowItem();
        const bool published = html.GetRowItem() == QLatin1String("True");
        QTreeWidgetItem* item = ListView1->addItem(id + QStringLiteral(" ID"), {name, views});
        PickerPictures::setPicture(item, QStringLiteral("Ximu"));
        ListView1->setChecked(item, published);
    });
}

bool FrmQUST_WEB::LoadSurveyDetail(qint64 id, bool* arrived) {
    const FieldsQuery query{QStringLiteral("QUST"), QStringLiteral("lebi_id,qust_no,qust,answ,"),
                            QStringLiteral("id=") + RowFilter::Number(id), QString()};
    bool found = false;
    const QPointer<FrmQUST_WEB> self(this);
    const bool ok = query.run(this, enterprise().dataPages(), [this, &found](GetHtml& html) {
        found = false;
        boxes->readCells(html, {Category, Question, Name, Reply});
        found = true;
    });
    if (arrived) *arrived = ok && found;
    return self && ok;
}

void FrmQUST_WEB::UpdateToolbarState() {
    toolbar()->setEnabled(QStringLiteral("Add"), addAllowed_);
    toolbar()->setEnabled(QStringLiteral("Update"), saveAllowed_);
    setStatus({});
}

bool FrmQUST_WEB::openRow(QTreeWidgetItem* item) {
    const QPointer<FrmQUST_WEB> self(this);
    if (ListView1->currentItem() != item) ListView1->setCurrentItem(item);
    addAllowed_ = true;
    // 保存 waits for this row's own fields.
    saveAllowed_ = false;
    UpdateToolbarState();
    bool arrived = false;
    LoadSurveyDetail(KeyedItems::keyId(item), &arrived);
    if (!self) return false;
    // A row made by 增加 and not yet saved has no fields on the server: it shows the values 增加
    // gave it (or, clicked while shown, the boxes as typed), and they are what its save sends.
    if (showUnsavedRecord(item)) arrived = true;
    else setShownRecord(arrived ? item : nullptr);
    saveAllowed_ = arrived;
    UpdateToolbarState();
    return true;
}

void FrmQUST_WEB::rowClicked(QTreeWidgetItem* item) {
    // Cancel, or a save that failed: the edited row stays selected, with its edits.
    if (!item || !mayLeaveRecord()) return;
    // Edits of the row left are dropped; a row not yet saved stays modified, its values unsaved.
    if (openRow(item) && !shownIsUnsaved()) setModified(false);
}

void FrmQUST_WEB::rowTicked(QTreeWidgetItem* item) {
    if (!item) return;
    const QPointer<FrmQUST_WEB> self(this);
    if (item != ListView1->currentItem() || item != shownRecord()) {
        // Another row becomes the edited one without the question (the edits of the row left
        // are dropped); no move while a save waits.
        if (isSaving()) return;
        if (!openRow(item)) return;
    }
    // The new tick is saved with the row's own fields.
    markModified();
}

void FrmQUST_WEB::toolClicked(const QString& key) {
    if (key == QLatin1String("Add") && toolbar()->isEnabled(key) && !isSaving()) addSurvey();
}

void FrmQUST_WEB::addSurvey() {
    // Asks nothing: the edits of the row shown are replaced by the defaults.
    QTreeWidgetItem* item = ListView1->addItem(QString(), {NewRowText});
    PickerPictures::setPicture(item, PickerPictures::keys().constFirst());
    ListView1->setChecked(item, true);
    ListView1->setCurrentItem(item);
    showNewRecord(item, [this] {
        for (int i = 0; i < boxes->count(); ++i) boxes->setText(i, QString());
        boxes->setText(Category, QStringLiteral("1"));
        boxes->setText(Question, QStringLiteral("调查名称"));
        boxes->setText(Name, QStringLiteral("新添项目"));
        boxes->setText(Reply, QStringLiteral("谢谢"));
    });
    saveAllowed_ = true;
    UpdateToolbarState();
}

std::optional<SavePlan> FrmQUST_WEB::planSave(SaveCause) {
    QTreeWidgetItem* item = shownRecord();
    if (!item || !saveAllowed_) return std::nullopt;
    const qint64 owner = enterprise().qiyeId();
    SavePlan plan(enterprise(), ListView1, item);
    plan.update(QStringLiteral("qust"), QStringLiteral("qiye_id=") + RowFilter::Number(owner),
                {{QStringLiteral("QIYE_ID"), owner},
                 boxes->field(QStringLiteral("QUST_NO"), Question),
                 boxes->field(QStringLiteral("QUST"), Name),
                 boxes->field(QStringLiteral("ANSW"), Reply),
                 {QStringLiteral("NOTH"), ListView1->isChecked(item) ? QStringLiteral("True") : QStringLiteral("False")}})
        .rowText(boxes->text(Name));
    return plan;
}
