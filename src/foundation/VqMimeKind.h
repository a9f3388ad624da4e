#pragma once

/// The kind of content a MIME type stands for; the board, the library and the
/// download code dispatch on it. The value 9 is not used.
enum class VqMimeKind {
    RasterImage = 0,
    VectorImage = 1,
    AppleWidget = 2,
    W3CWidget = 3,
    Video = 4,
    Audio = 5,
    Flash = 6,
    Pdf = 7,
    Tool = 8,
    Html = 10,
    Document = 11,
    Unknown = 12,
};
