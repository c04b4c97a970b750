#pragma once

#include "platform/desktop/Applications.h"

#include <map>

/// Makes one program the user's choice for chosen extensions, and undoes that. Other programs' entries stay.
///
/// The desktop associates types, not extensions. Extensions of one type therefore go together, and an extension that
/// has no type is given one: "application/x-", the class prefix, a dot and the extension.
class TAssociations {
public:
    /// An entry for `application` is written into the user's own folder if none is installed.
    TAssociations(TDesktopApplication application, QString classPrefix);

    QString TypeNameOf(const QString& extension) const;
    bool IsAssociated(const QString& extension) const;

    /// Takes whether each extension is to be associated, and writes only if that is news. Throws EFileError.
    void Apply(const std::map<QString, bool>& wanted) const;

private:
    QString OwnTypeName(const QString& extension) const;
    void EnsureDesktopEntry() const;
    void UpdateList(const QString& path, const std::map<QString, bool>& changes) const;
    void DeclareOwnTypes(const std::map<QString, bool>& wanted) const;

    TDesktopApplication FApplication;
    QString FClassPrefix;
    TMimeApps FMimeApps;
};
