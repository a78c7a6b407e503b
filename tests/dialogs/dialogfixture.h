#pragma once
// Shared parts of the dialog tests: a fresh program folder, message boxes
// caught through the hook, answers to the next file dialog, and child
// widgets by name.
#include "support/tempprogramfolder.h"

#include "common/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    // The next file dialog that opens picks `path` (or is cancelled when the
    // path is empty), as a user would.
    static void AnswerNextFileDialog(const QString& path)
    {
        auto* poll = new QTimer;
        auto ticks = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, path, ticks] {
            if (++*ticks > 1000) { // no dialog came: never answer a later test's
                poll->deleteLater();
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible())
                    continue;
                poll->stop();
                poll->deleteLater();
                if (path.isEmpty()) {
                    dialog->reject();
                } else {
                    // Typed into the name field, as a user may.
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    if (name)
                        name->setText(path);
                    else
                        dialog->selectFile(path);
                    static_cast<QDialog*>(dialog)->accept(); // as the Open button does
                }
                return;
            }
        });
        poll->start(10);
    }

    // A click on a check or radio button's indicator, where a user clicks
    // (the middle of a wide button may lie beyond its text).
    static void ClickIndicator(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    template <typename T>
    static T* Child(const QWidget& parent, const char* name)
    {
        T* child = parent.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    TempProgramFolder m_folder;
    QStringList m_boxes;
};
