#pragma once

/// The pattern drawn behind a page. Stored in the settings as the texts
/// "plain", "crossed" and "ruled".
enum class VqPageBackground {
    Plain = 0,
    Crossed = 1,
    Ruled = 2,
};
