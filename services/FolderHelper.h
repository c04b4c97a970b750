#pragma once

#include <QString>

/// The user's folders, and showing things in the desktop's file manager.
class TFolderHelper {
public:
    /// The per-user program folder, with a closing slash; empty when the user has no home. It is not created here.
    static QString GetLMXUserFolder();

    /// The per-user folder of the preferences, with a closing slash; empty when the user has no home. It is not
    /// created here.
    static QString GetLMXConfigFolder();

    /// Creates an empty file of a new name in `folder`, and the folder if need be. Empty when that fails.
    static QString GetTemporaryFilename(const QString& folder, const QString& prefix);

    static QString GetMyVideosFolder();
    static QString GetUserDesktopFolder();

    static void GotoFolderInExplorer(const QString& folderPath);

    /// Opens the file's folder, with the file selected where the file manager can do that.
    static void GotoFileInExplorer(const QString& filePath);

    /// Puts a launcher for a program on the user's desktop. False when one of that name is there, or it fails.
    static bool CreateDesktopShellLink(const QString& shortcutName, const QString& targetFileName,
                                       const QString& description, const QString& iconFile);
};
