#include "tests/shell/WindowFixture.h"

#include "base/AtomicFile.h"
#include "base/InputFile.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>

TWindowFixture::TWindowFixture() {
    QDir(UserPath("")).removeRecursively();
    QDir(TFolderHelper::GetLMXConfigFolder()).removeRecursively();
    GlobalWebHost.clear();
    TFakeFrame::Calls.clear();
    QFile::setPermissions(Folder.Write("lx", "#!/bin/sh\necho $# >\"$0.started\"\n"),
                          QFile::ReadOwner | QFile::ExeOwner);
}

TWindowFixture::~TWindowFixture() {
    Window.reset();
    ApplyLanguage(0);
}

QString TWindowFixture::UserPath(const QString& name) {
    return TFolderHelper::GetLMXUserFolder() + name;
}

QString TWindowFixture::PreferencesPath() {
    return TFolderHelper::GetLMXConfigFolder() + "prefs.ini";
}

void TWindowFixture::WritePreferences(const QByteArray& lines) {
    QDir().mkpath(TFolderHelper::GetLMXConfigFolder());
    SaveFile(PreferencesPath(), "[Prefs]\n" + lines);
}

QByteArray TWindowFixture::StoredPreferences() {
    return ReadFile(PreferencesPath());
}

void TWindowFixture::Start(const QString& argument) {
    Window.reset();
    Window = std::make_unique<TForm1>(Folder.Path("lx"), argument);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get(), 60'000));
}

void TWindowFixture::Open(const QString& name, const QByteArray& content) {
    if (!Window)
        Start();
    Window->OpenFile(Folder.Write(name, content));
    QCoreApplication::processEvents();
}

void TWindowFixture::Press(const char* keys) const {
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get(), 60'000));
    QTest::keySequence(Window->focusWidget() ? Window->focusWidget() : Window.get(), QKeySequence(keys));
}

bool TWindowFixture::AwaitRestart() const {
    return WaitFor([this] { return QFileInfo(Folder.Path("lx.started")).size() > 0; }) && !Window->isVisible();
}

QString LabelsOf(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&widget))
            texts << label->text();
    }
    return texts.join('\n');
}

QAbstractButton* ButtonOf(const QWidget& widget, const QString& caption) {
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
        if (button->text() == caption && button->isVisibleTo(&widget))
            return button;
    }
    return nullptr;
}
