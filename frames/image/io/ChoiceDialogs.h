#pragma once

#include "image/io/acquire/AcquireParams.h"

class QWidget;

/// Lets the user choose among the scanners and cameras that are there. False when there is none, or on cancelling.
bool SelectAcquireSource(QWidget* owner, TIEAcquireParams& params, const TIEAcquireApis& apis);

/// The four characters of a video codec, as TVideoFiles::OnChooseCodec wants them; empty when the user cancels.
QByteArray ChooseVideoCodec(QWidget* owner);
