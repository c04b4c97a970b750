#pragma once

#include "shell/LMXMain.h"
#include "tests/shell/FakeFrames.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

/// The real main window with a per-user folder of its own. Its program file is a script that leaves a mark.
class TWindowFixture : public testing::Test {
protected:
    TWindowFixture();
    ~TWindowFixture() override;

    static QString UserPath(const QString& name);
    static QString PreferencesPath();
    static void WritePreferences(const QByteArray& lines);
    static QByteArray StoredPreferences();

    void Start(const QString& argument = {});
    void Open(const QString& name, const QByteArray& content = "content");
    void Trigger(TCommand command) const { Window->Actions()[command]->trigger(); }
    bool IsEnabled(TCommand command) const { return Window->Actions()[command]->isEnabled(); }
    void Press(const char* keys) const;
    TFakeFrame* Frame() const { return dynamic_cast<TFakeFrame*>(Window->CurrentFrame()); }
    bool AwaitRestart() const;

    TScratchFolder Folder;
    TDialogDriver Dialogs;
    std::unique_ptr<TForm1> Window;
};

/// The texts of the visible labels, a line each.
QString LabelsOf(const QWidget& widget);

/// The visible button with that caption; null when there is none.
QAbstractButton* ButtonOf(const QWidget& widget, const QString& caption);
