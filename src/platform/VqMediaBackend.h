#pragma once

/// The media back end Qt Multimedia uses here. Qt 6.4's GStreamer back end
/// fails in the media player's constructor on this platform, while the FFmpeg
/// back end plays; the choice must be made before the application object
/// exists, so it is made when the program's library loads, for the program
/// and the tests alike.
class VqMediaBackend final
{
public:
    VqMediaBackend() = delete;

    /// Sets QT_MEDIA_BACKEND to "ffmpeg" unless the environment sets it.
    static void chooseDefault();
};
