/*
 * Sets up an audio clip as a media item with fixed starting and minimum sizes and a tool bar that
 * does not hide itself.
 */
#include "delegates/VqGraphicsAudioItem.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsMediaItemDelegate.h"

VqGraphicsAudioItem::VqGraphicsAudioItem(const QUrl &audioFileUrl, QGraphicsItem *parent)
    : VqGraphicsMediaItem(audioFileUrl, parent)
{
    setAutoHideToolBar(false);
    delegate()->createControls();
    // In this mode the frame's operationAt() makes the top, bottom and corner handles move the
    // clip, so only its width can be dragged.
    delegate()->frame()->setResizeMode(int(VqGraphicsDelegateFrame::ResizeMode::HorizontalResizing));
    setSize(320, 26);
    setMinimumSize(QSize(150, 26));
}

VqGraphicsAudioItem::~VqGraphicsAudioItem() = default;

VqGraphicsMediaItem::MediaType VqGraphicsAudioItem::mediaType() const
{
    return MediaType::Audio;
}

int VqGraphicsAudioItem::type() const
{
    return VqItemType::Audio;
}

VqItem *VqGraphicsAudioItem::deepCopy()
{
    return completeCopy(new VqGraphicsAudioItem(mediaFileUrl(), parentItem()));
}
