#pragma once

#include <QObject>
#include <QUrl>

/// Takes the place of the user's web browser for as long as it exists.
class TFakeBrowser : public QObject {
    Q_OBJECT

public:
    TFakeBrowser();
    ~TFakeBrowser() override;

    QStringList Addresses;

private slots:
    void Open(const QUrl& address) { Addresses << address.toString(QUrl::FullyEncoded); }
};
