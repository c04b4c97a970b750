#pragma once

#include "tests/support/Fixtures.h"

constexpr int Patience = 120'000;

/// A clip of 64 by 48 pixels with a tone, blue but for its top left quarter, which is red.
inline QString MakeClip(const QString& path, const QString& seconds, const QStringList& options = {}) {
    const QStringList sources{"-v", "error", "-f", "lavfi", "-i", "color=blue:64x48:r=10,drawbox=0:0:32:24:red:fill",
                              "-f", "lavfi", "-i", "sine",  "-t", seconds};
    RunProgram("ffmpeg", sources + options + QStringList{"file:" + path});
    return path;
}

/// A Matroska film of half a second with two audio tracks, in English and in French with a title, and English subtitles
/// as text.
inline QString MakeFilmWithTracks(const TScratchFolder& folder, const QString& name) {
    const QString subtitles = folder.Write("subtitles.srt", "1\n00:00:00,000 --> 00:00:00,400\nNoon\n");
    const QString path = folder.Path(name);
    RunProgram("ffmpeg", {"-v",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          "color=blue:64x48:r=10",
                          "-f",
                          "lavfi",
                          "-i",
                          "sine",
                          "-f",
                          "lavfi",
                          "-i",
                          "sine=frequency=880",
                          "-i",
                          subtitles,
                          "-t",
                          "0.5",
                          "-map",
                          "0:v",
                          "-map",
                          "1:a",
                          "-map",
                          "2:a",
                          "-map",
                          "3:s",
                          "-metadata:s:a:0",
                          "language=eng",
                          "-metadata:s:a:1",
                          "language=fra",
                          "-metadata:s:a:1",
                          "title=Commentary",
                          "-metadata:s:s:0",
                          "language=eng",
                          "-c:v",
                          "mpeg4",
                          "-c:a",
                          "aac",
                          "-c:s",
                          "srt",
                          "file:" + path});
    return path;
}
