#include "ContentEditorTest.h"

class SurveyEditorTest : public ContentEditorTest {
protected:
    // Three surveys (id, name, views, published), each answered with its own fields.
    static inline const QList<QStringList> Surveys = {
        {"11", "茶叶", "5", "True"}, {"12", "瓷器", "0", "False"}, {"40000", "丝绸", "2", "True"}};

    // Every reply is registered before the window opens, because opening asks for the list and
    // then the first row's fields in one go. Replies are matched by the STOTHER value, so each
    // row's click finds its own fields. "id=0" answers with no rows; it is what a row added but
    // not yet saved is asked with.
    FrmQUST_WEB* openSurveys(const QList<QStringList>& rows = Surveys) {
        service.replyTableWhen(FieldsPage, "STOTHER", "QIYE_ID=4711", rows);
        service.replyTableWhen(FieldsPage, "STOTHER", "id=11", {{"2", "喜欢喝茶吗", "茶叶", "谢谢参与"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {{"3", "喜欢瓷器吗", "瓷器", "多谢"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=40000", {{"4", "喜欢丝绸吗", "丝绸", "再见"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=0", {});
        return openEditor<FrmQUST_WEB>();
    }
    // Boxes 0 to 3 hold category, question, name and reply, in the column order of the fields
    // reply; for survey 11 that gives {"2", "喜欢喝茶吗", "茶叶", "谢谢参与"}.
    QStringList boxTexts(QWidget* w) const {
        QStringList out;
        for (int i = 0; i < 4; ++i) out.append(text(w, i));
        return out;
    }
    // A case of a table starts afresh on the three surveys, the first one shown.
    FrmQUST_WEB* reopenSurveys() {
        // The dialog script is reset so that assertions on shown dialogs see only the question
        // asked in this case.
        startAfresh();
        DialogScript::reset();
        return openSurveys();
    }
};

TEST_F(SurveyEditorTest, OpeningListsTheSurveysAndShowsTheFirstOnesFields) {
    FrmQUST_WEB* w = openSurveys();
    EXPECT_EQ(w->windowTitle(), "调查登记");
    EXPECT_EQ(WindowRegistry::load<FrmQUST_WEB>(), w);
    const auto requests = service.requestsTo(FieldsPage);
    // Exactly two requests are made: the list, then the fields of the first row only, not of every
    // row.
    ASSERT_EQ(requests.size(), 2);
    // The list request alone carries STORDER, and the field names are checked in the order they
    // are sent.
    EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER", "STORDER"}));
    EXPECT_EQ(requests[0].value("STABLE"), "QUST");
    EXPECT_EQ(requests[0].value("STRDATA"), "id,qust,diji,noth,");
    EXPECT_EQ(requests[0].value("STOTHER"), "QIYE_ID=4711");
    EXPECT_EQ(requests[0].value("STORDER"), "NOTH,ID");
    EXPECT_EQ(requests[1].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
    EXPECT_EQ(requests[1].value("STABLE"), "QUST");
    EXPECT_EQ(requests[1].value("STRDATA"), "lebi_id,qust_no,qust,answ,");
    EXPECT_EQ(requests[1].value("STOTHER"), "id=11");

    QTreeWidget* v = list(w);
    EXPECT_EQ(v->headerItem()->text(0), "名称");
    EXPECT_EQ(v->headerItem()->text(1), "浏览");
    EXPECT_EQ(keys(w), QStringList({"11 ID", "12 ID", "40000 ID"}));
    EXPECT_EQ(v->topLevelItem(0)->text(0), "茶叶");
    EXPECT_EQ(v->topLevelItem(0)->text(1), "5");
    // The published flag ("True" or "False") becomes the row's tick.
    EXPECT_EQ(v->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(v->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(PickerPictures::pictureKey(v->topLevelItem(0)), "Ximu");
    EXPECT_EQ(v->currentItem(), v->topLevelItem(0));
    EXPECT_EQ(boxTexts(w), QStringList({"2", "喜欢喝茶吗", "茶叶", "谢谢参与"}));
    for (const auto& [name, caption] : {std::pair{"Label1", "类    别"}, std::pair{"Label2", "问    题"},
                                        std::pair{"Label3", "名    称"}, std::pair{"Label4", "答    复"}})
        EXPECT_EQ(w->findChild<QLabel*>(name)->text(), caption);
    // Each box is as wide as the detail pane less 1000 twips.
    auto* pane = w->findChild<QFrame*>("Picture1");
    // Twips::pixels converts the 1000-twip margin to the pixels the layout uses.
    EXPECT_EQ(box(w, 3)->width(), pane->width() - Twips::pixels(1000));
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    // Loading the boxes is no edit: 保存 sends nothing and closing asks nothing.
    EXPECT_FALSE(w->isModified());
    // With no edit, 保存 is enabled but sends no update, and close returns true without asking.
    clickTool(w, "Update");
    EXPECT_TRUE(updates().isEmpty());
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, AnEnterpriseWithoutSurveysCanOnlyAdd) {
    FrmQUST_WEB* w = openSurveys({});
    EXPECT_EQ(list(w)->topLevelItemCount(), 0);
    // With no row there is nothing to fetch fields for, so only the list request is made, and 保存
    // has nothing to save.
    EXPECT_EQ(service.requestsTo(FieldsPage).size(), 1);
    EXPECT_TRUE(action(w, "Add")->isEnabled());
    EXPECT_FALSE(action(w, "Update")->isEnabled());
    EXPECT_EQ(boxTexts(w), QStringList({"", "", "", ""}));
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, AnAddedSurveyIsInsertedWithTheDefaultsAndTakesTheReturnedKey) {
    FrmQUST_WEB* w = openSurveys();
    clickTool(w, "Add");
    QTreeWidget* v = list(w);
    // The new row is appended after the three loaded ones, keyless, ticked, and made current with
    // default box texts.
    ASSERT_EQ(v->topLevelItemCount(), 4);
    QTreeWidgetItem* added = v->topLevelItem(3);
    EXPECT_EQ(added->text(0), "新添调查");
    EXPECT_EQ(KeyedItems::key(added), "");
    EXPECT_EQ(added->checkState(0), Qt::Checked);
    EXPECT_EQ(PickerPictures::pictureKey(added), PickerPictures::keys().first());
    EXPECT_EQ(v->currentItem(), added);
    EXPECT_EQ(boxTexts(w), QStringList({"1", "调查名称", "新添项目", "谢谢"}));
    EXPECT_TRUE(w->isModified());
    EXPECT_TRUE(action(w, "Update")->isEnabled());

    // The server answers the insert with id 31.
    saveAnswering(w, "31");
    EXPECT_EQ(status(w), "保存成功！！！");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    // The category is never sent.
    EXPECT_EQ(ups[0].names(), QStringList({"stable", "stother", "QIYE_ID", "QUST_NO", "QUST", "ANSW", "NOTH"}));
    EXPECT_EQ(ups[0].value("stable"), "qust");
    // "id=0" in the condition marks an insert, because the added row has no key yet.
    EXPECT_EQ(ups[0].value("stother"), "id=0 and qiye_id=4711");
    EXPECT_EQ(ups[0].value("QIYE_ID"), "4711");
    EXPECT_EQ(ups[0].value("QUST_NO"), "调查名称");
    EXPECT_EQ(ups[0].value("QUST"), "新添项目");
    EXPECT_EQ(ups[0].value("ANSW"), "谢谢");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
    // After the save the row takes the returned id as its key and the saved name (QUST) as its
    // text.
    EXPECT_EQ(KeyedItems::key(added), "31 ID");
    EXPECT_EQ(added->text(0), "新添项目");
    EXPECT_FALSE(w->isModified());

    // An edit of the category alone modifies the window; its save names the row by its new id.
    replaceText(w, 0, "9");
    EXPECT_TRUE(w->isModified());
    saveAnswering(w, "31");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("stother"), "id=31 and qiye_id=4711");
    // Saving the edited category still sends no LEBI_ID column; the condition now names the row by
    // the id 31 it received.
    EXPECT_FALSE(updates()[1].names().contains("LEBI_ID"));
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, AReplyWithoutAnIdIsAFailedSaveAndTheRowStaysUnsaved) {
    // None of these replies yields a positive numeric id: zero, empty, no row, no table at all,
    // and text. Each must count as a failed save.
    const QList<std::pair<const char*, QString>> replies = {
        {"id 0", StandInService::tableHtml({{"0"}})},
        {"empty id", StandInService::tableHtml({{""}})},
        {"no row", StandInService::tableHtml({})},
        {"no table", "<p>忙</p>"},
        {"no number", StandInService::tableHtml({{"abc"}})},
    };
    for (const auto& [name, html] : replies) {
        SCOPED_TRACE(name);
        FrmQUST_WEB* w = reopenSurveys();
        clickTool(w, "Add");
        service.reply(UpdatePage, html);
        clickTool(w, "Update");
        EXPECT_EQ(status(w), "保存失败！！！");
        QTreeWidgetItem* added = list(w)->topLevelItem(3);
        EXPECT_EQ(KeyedItems::key(added), "");
        EXPECT_EQ(added->text(0), "新添调查");
        EXPECT_TRUE(w->isModified());
        // The next save still inserts: the row has no key of 0 that would insert it twice unseen.
        saveAnswering(w, "32");
        ASSERT_EQ(updates().size(), 2);
        // Because the failed save left the key empty, the retry again sends "id=0" and then takes
        // key 32.
        EXPECT_EQ(updates()[1].value("stother"), "id=0 and qiye_id=4711");
        EXPECT_EQ(KeyedItems::key(added), "32 ID");
        EXPECT_TRUE(w->close());
    }
}

TEST_F(SurveyEditorTest, TheQuestionOnARowClickAndOnClosing) {
    enum class Via { RowClick, Close };
    struct Case {
        const char* name;
        Via via;
        int answer;
        bool saveSucceeds;
        bool sent;     // an update went out
        bool moved;    // the window closed, or the clicked row became the edited one
    };
    // Every case edits row 0 and then leaves it. "moved" holds for Yes with a successful save and
    // for No. Yes with a failed save and Cancel keep the row; only Yes sends anything.
    const QList<Case> cases = {
        {"click, yes, saved", Via::RowClick, Dialogs::Yes, true, true, true},
        {"click, yes, failed", Via::RowClick, Dialogs::Yes, false, true, false},
        {"click, no", Via::RowClick, Dialogs::No, true, false, true},
        {"click, cancel", Via::RowClick, Dialogs::Cancel, true, false, false},
        {"close, yes, saved", Via::Close, Dialogs::Yes, true, true, true},
        {"close, yes, failed", Via::Close, Dialogs::Yes, false, true, false},
        {"close, no", Via::Close, Dialogs::No, true, false, true},
        {"close, cancel", Via::Close, Dialogs::Cancel, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmQUST_WEB* w = reopenSurveys();
        QPointer<FrmQUST_WEB> alive(w);
        replaceText(w, 2, "红茶");
        // A reply of "11" is a successful save of row 11; "0" is a failure, as shown by the
        // failed-save test above.
        service.replyTable(UpdatePage, {{c.saveSucceeds ? "11" : "0"}});
        DialogScript::expect(c.answer);
        if (c.via == Via::RowClick) clickRow(w, 1);
        else w->close();
        settle();
        ASSERT_EQ(DialogScript::shownTexts(), QStringList({"数据尚未保存，是否保存"}));
        EXPECT_EQ(DialogScript::shown()[0].buttons(), Dialogs::YesNoCancel);

        const auto ups = updates();
        ASSERT_EQ(ups.size(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(ups[0].value("stother"), "id=11 and qiye_id=4711");
            EXPECT_EQ(ups[0].value("QUST"), "红茶");
        }
        if (c.via == Via::Close) {
            // A closed window is either deleted already or hidden, so both count as closed.
            EXPECT_EQ(alive.isNull() || !alive->isVisible(), c.moved);
        } else if (c.moved) {
            EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
            EXPECT_EQ(boxTexts(w), QStringList({"3", "喜欢瓷器吗", "瓷器", "多谢"}));
            EXPECT_FALSE(w->isModified());
            // Answering No drops the edit, so the list keeps 茶叶; a saved edit renames the row to
            // 红茶.
            EXPECT_EQ(list(w)->topLevelItem(0)->text(0), c.sent ? "红茶" : "茶叶");
        } else {
            // The edited row stays selected, with its edits.
            EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(0));
            EXPECT_EQ(text(w, 2), "红茶");
            EXPECT_TRUE(w->isModified());
            // Staying put means the clicked row's fields were never even requested.
            EXPECT_EQ(where(service.requestsTo(FieldsPage), "STOTHER", "id=12").size(), 0);
        }
        // Any window still open with edits is closed by answering No, so it does not stay modified
        // into the next case.
        if (alive && alive->isVisible() && alive->isModified()) {
            DialogScript::expect(Dialogs::No);
            EXPECT_TRUE(alive->close());
        }
    }
}

TEST_F(SurveyEditorTest, ATickOnAnotherRowSelectsItLoadsItAndModifiesTheWindow) {
    FrmQUST_WEB* w = openSurveys();
    // The pending edit of row 0 is discarded by the tick, with no question asked.
    replaceText(w, 2, "红茶"); // dropped without a question
    tickRow(w, 1);
    EXPECT_TRUE(DialogScript::shown().isEmpty());
    EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
    EXPECT_EQ(list(w)->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(where(service.requestsTo(FieldsPage), "STOTHER", "id=12").size(), 1);
    EXPECT_EQ(boxTexts(w), QStringList({"3", "喜欢瓷器吗", "瓷器", "多谢"}));
    // A tick counts as an edit of the ticked row, so the window is modified right after its fields
    // load.
    EXPECT_TRUE(w->isModified());
    saveAnswering(w, "12");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=12 and qiye_id=4711");
    EXPECT_EQ(ups[0].value("QUST"), "瓷器");
    EXPECT_EQ(ups[0].value("NOTH"), "True");
    // The discarded edit was never sent, so row 0 keeps its old name.
    EXPECT_EQ(list(w)->topLevelItem(0)->text(0), "茶叶");

    // A tick of the edited row keeps its fields and edits and modifies the window.
    replaceText(w, 1, "还喜欢吗");
    // Ticking the current row again flips its published flag to "False" without fetching its
    // fields again: the id=12 count stays at 1.
    tickRow(w, 1);
    EXPECT_EQ(where(service.requestsTo(FieldsPage), "STOTHER", "id=12").size(), 1);
    saveAnswering(w, "12");
    ASSERT_EQ(updates().size(), 2);
    EXPECT_EQ(updates()[1].value("QUST_NO"), "还喜欢吗");
    EXPECT_EQ(updates()[1].value("NOTH"), "False");
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, ARowWhoseFieldsDidNotArriveCannotBeSaved) {
    FrmQUST_WEB* w = openSurveys();
    for (const char* why : {"no row", "no server"}) {
        SCOPED_TRACE(why);
        // Only the "no row" case replaces the id=12 reply with an empty table; "no server" takes
        // the server down for the click itself.
        if (QString::fromLatin1(why) == "no row") service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {});
        serverDownIf(QString::fromLatin1(why) == "no server", [&] { clickRow(w, 1); });
        EXPECT_EQ(list(w)->currentItem(), list(w)->topLevelItem(1));
        // The boxes still show 茶叶's fields: 保存 stays disabled, and nothing is sent.
        EXPECT_EQ(text(w, 2), "茶叶");
        EXPECT_FALSE(action(w, "Update")->isEnabled());
        replaceText(w, 2, "瓷");
        clickTool(w, "Update");
        EXPECT_TRUE(updates().isEmpty());
        // Closing with Yes saves nothing either, and keeps the window open with the edit.
        DialogScript::expect(Dialogs::Yes);
        // The Yes answer tries to save, the save fails on the row without fields, and so close
        // returns false.
        EXPECT_FALSE(w->close());
        EXPECT_EQ(status(w), "保存失败！！！");
        EXPECT_TRUE(updates().isEmpty());
        EXPECT_EQ(text(w, 2), "瓷");
        // Back to a row whose fields arrive.
        DialogScript::expect(Dialogs::No);
        // The No answer is for the question the edit "瓷" raises when leaving the row.
        clickRow(w, 0);
        EXPECT_TRUE(action(w, "Update")->isEnabled());
    }
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, AnUnsavedRowClickedAgainLoadsNothingAndIsSavedWithWhatTheBoxesShow) {
    FrmQUST_WEB* w = openSurveys();
    clickTool(w, "Add");
    clickTool(w, "Add");
    ASSERT_EQ(list(w)->topLevelItemCount(), 5);
    DialogScript::expect(Dialogs::No);
    // Leaving the modified second added row for the first one asks the question; No drops the
    // second row's pending edits.
    clickRow(w, 3);
    EXPECT_EQ(list(w)->topLevelItem(3)->text(0), "新添调查");
    // Clicking a keyless row asks for "id=0", and its empty reply leaves the default texts in the
    // boxes.
    EXPECT_EQ(where(service.requestsTo(FieldsPage), "STOTHER", "id=0").size(), 1);
    EXPECT_EQ(boxTexts(w), QStringList({"1", "调查名称", "新添项目", "谢谢"}));
    EXPECT_TRUE(action(w, "Update")->isEnabled());
    replaceText(w, 2, "第一");
    saveAnswering(w, "33");
    ASSERT_EQ(updates().size(), 1);
    EXPECT_EQ(updates()[0].value("stother"), "id=0 and qiye_id=4711");
    EXPECT_EQ(KeyedItems::key(list(w)->topLevelItem(3)), "33 ID");
    // Only the row that was saved takes the returned key; the other added row stays keyless.
    EXPECT_EQ(KeyedItems::key(list(w)->topLevelItem(4)), "");
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, TextsAreSentEscapedAndWideIdsWork) {
    FrmQUST_WEB* w = openSurveys();
    clickRow(w, 2);
    EXPECT_EQ(where(service.requestsTo(FieldsPage), "STOTHER", "id=40000").size(), 1);
    EXPECT_EQ(text(w, 2), "丝绸");
    // Setting the text directly puts a CR LF pair and angle brackets into the name.
    qobject_cast<QLineEdit*>(box(w, 2))->setText(QStringLiteral("<b>丝\r\n绸</b>"));
    saveAnswering(w, "40000");
    const auto ups = updates();
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0].value("stother"), "id=40000 and qiye_id=4711");
    // The angle brackets go out as &lt; and &gt;, and the CR LF pair as <br>.
    EXPECT_EQ(ups[0].value("QUST"), "&lt;b&gt;丝<br>绸&lt;/b&gt;");
    // The five-digit id comes through unchanged, both in the condition and in the row's key.
    EXPECT_EQ(KeyedItems::key(list(w)->topLevelItem(2)), "40000 ID");
    EXPECT_TRUE(w->close());
}

TEST_F(SurveyEditorTest, OnlyALeftClickOnARowMovesTheCurrentRow) {
    enum class Move { RightClick, MiddleClick, PressedOnOneReleasedOnAnother, PressedOnARowReleasedOutside };
    struct Case {
        const char* name;
        Move move;
    };
    // None of these gestures is a left press and release on the same row, so none may change the
    // current row.
    const QList<Case> cases = {
        {"right-click on another row", Move::RightClick},
        {"middle click on another row", Move::MiddleClick},
        {"pressed on one row, released on another", Move::PressedOnOneReleasedOnAnother},
        {"pressed on another row, released below the rows", Move::PressedOnARowReleasedOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrmQUST_WEB* w = reopenSurveys();
        QTreeWidget* v = list(w);
        clickRow(w, 1);
        ASSERT_EQ(boxTexts(w), QStringList({"3", "喜欢瓷器吗", "瓷器", "多谢"}));
        replaceText(w, 1, "还喜欢吗");
        const auto centre = [v](int row) { return v->visualItemRect(v->topLevelItem(row)).center(); };
        switch (c.move) {
        case Move::RightClick:
            QTest::mouseClick(v->viewport(), Qt::RightButton, {}, centre(2));
            break;
        case Move::MiddleClick:
            QTest::mouseClick(v->viewport(), Qt::MiddleButton, {}, centre(0));
            break;
        case Move::PressedOnOneReleasedOnAnother:
            QTest::mousePress(v->viewport(), Qt::LeftButton, {}, centre(0));
            QTest::mouseMove(v->viewport(), centre(2));
            QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, centre(2));
            break;
        case Move::PressedOnARowReleasedOutside:
            QTest::mousePress(v->viewport(), Qt::LeftButton, {}, centre(2));
            // The release lands three pixels above the bottom of the viewport, below the three
            // rows.
            QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, QPoint(centre(2).x(), v->viewport()->height() - 3));
            break;
        }
        // The row shown stays current and alone selected; nothing was asked or loaded.
        EXPECT_EQ(v->currentItem(), v->topLevelItem(1));
        EXPECT_EQ(v->selectedItems(), QList<QTreeWidgetItem*>{v->topLevelItem(1)});
        EXPECT_TRUE(DialogScript::shown().isEmpty());
        EXPECT_EQ(boxTexts(w), QStringList({"3", "还喜欢吗", "瓷器", "多谢"}));
        saveAnswering(w, "12");
        const auto ups = updates();
        ASSERT_EQ(ups.size(), 1);
        EXPECT_EQ(ups[0].value("stother"), "id=12 and qiye_id=4711");
        EXPECT_EQ(ups[0].value("QUST_NO"), "还喜欢吗");
        EXPECT_EQ(ups[0].value("QUST"), "瓷器");
        EXPECT_EQ(status(w), "保存成功！！！");
        // A press and release on the same row still chooses it.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, centre(2));
        EXPECT_EQ(v->currentItem(), v->topLevelItem(2));
        EXPECT_EQ(boxTexts(w), QStringList({"4", "喜欢丝绸吗", "丝绸", "再见"}));
    }
}
