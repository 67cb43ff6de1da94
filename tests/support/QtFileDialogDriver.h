#pragma once
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Acts on Qt's own file dialogs as a user would, while it lives: when one comes up, it notes how
// the dialog is set up, then types the next name of answer() into the dialog's name box and
// presses Enter, or cancels when that name is empty. A box that the dialog itself shows (a
// question before it names an existing file, "file not found") is noted and closed.
class QtFileDialogDriver {
public:
    struct Seen {
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QString proposed;  // the name the dialog offered
        QString directory; // its folder
    };

    QtFileDialogDriver() {
        poll_.setInterval(20);
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start();
    }

    // The name typed into the next dialog (a full path); empty cancels it.
    void answer(const QString& name) { names_.append(name); }

    QList<Seen> dialogs() const { return seen_; }
    QStringList dialogBoxes() const { return boxes_; }

private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes_ << box->text();
            box->reject();
            return;
        }
        auto* d = qobject_cast<QFileDialog*>(modal);
        if (!d || d->property("driven").toBool()) return;
        d->setProperty("driven", true);
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        seen_.append({d->acceptMode(), d->fileMode(), edit ? edit->text() : QString(), d->directory().absolutePath()});
        const QString name = names_.isEmpty() ? QString() : names_.takeFirst();
        if (name.isEmpty() || !edit) {
            d->reject();
            return;
        }
        edit->setFocus();
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTimer poll_;
    QStringList names_;
    QList<Seen> seen_;
    QStringList boxes_;
};
