#pragma once

#include <QString>

/// The user's folders, and showing things in the desktop's file manager.
class TFolderHelper {
public:
    /// The per-user program folder, with a closing slash. It is not created here.
    static QString GetLMXUserFolder();

    static QString GetMyVideosFolder();
    static QString GetUserDesktopFolder();

    static void GotoFolderInExplorer(const QString& folderPath);

    /// Opens the file's folder, with the file selected where the file manager can do that.
    static void GotoFileInExplorer(const QString& filePath);
};
