#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

struct TEmbeddedObject;
class TStoryPicture;

/// An embedded object as the binary formats keep it: the name of its program's class, and its storage as a compound
/// file.
struct TObjectStorage {
    QString ClassName;
    QByteArray Storage;
};

/// The storage of an object that a Word package embeds; none for one that is linked, or whose data is missing. Data
/// that is no compound file, such as a package, is wrapped into one as its "Package" stream, as the binary formats
/// keep it.
std::optional<TObjectStorage> ObjectStorageOf(const TEmbeddedObject& object);

/// The object of `storage` as a Word package keeps it, with `preview`, if any, as its picture and `size`, in twips,
/// as its own. A storage that only wraps a package of a known class gives that package again. `number` keeps the
/// names of its parts apart from those of other objects.
std::shared_ptr<const TEmbeddedObject> EmbeddedObjectOf(const TObjectStorage& storage, const TStoryPicture* preview,
                                                        QSize size, int number);
