/*
 * Swaps the picture of one button among four alignment states. The renderers are fetched once at
 * construction, and setKind() is the one place that changes kind and picture, so the two stay in
 * step; next() goes through it too.
 */
#include "delegates/AlignTextButton.h"

#include "delegates/VqSvgRendererCache.h"

#include "foundation/VqLog.h"

#include <QSvgRenderer>

AlignTextButton::AlignTextButton(const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent,
                                 int section)
    : DelegateButton(fileName, delegated, parent, section)
    , m_leftRenderer(VqSvgRendererCache::renderer(QStringLiteral(":/images/leftAligned.svg"), this))
    , m_centerRenderer(VqSvgRendererCache::renderer(QStringLiteral(":/images/centerAligned.svg"), this))
    , m_rightRenderer(VqSvgRendererCache::renderer(QStringLiteral(":/images/rightAligned.svg"), this))
    , m_mixedRenderer(VqSvgRendererCache::renderer(QStringLiteral(":/images/notAligned.svg"), this))
{
    // Runs after the four renderers are initialised and replaces the picture the base class loaded
    // from fileName.
    setKind(Left);
}

AlignTextButton::~AlignTextButton() = default;

void AlignTextButton::setKind(int kind)
{
    if (m_hideMixed && kind == Mixed) {
        qCDebug(lcDelegates) << "Mixed button is hidden, can't process it";
        return;
    }
    // Looked up before the kind is stored, so a value without a picture changes neither kind nor
    // picture.
    QSvgRenderer *renderer = rendererFor(kind);
    if (!renderer)
        return;
    m_currentKind = kind;
    setSharedRenderer(renderer);
}

void AlignTextButton::next()
{
    setKind(nextKind());
}

int AlignTextButton::nextKind() const
{
    // With the mixed state hidden the cycle is 0, 1, 2, 0; with it allowed, Right (2) leads to
    // Mixed (3) and Mixed back to Left.
    const int last = m_hideMixed ? Right : Mixed;
    return m_currentKind == last ? Left : m_currentKind + 1;
}

int AlignTextButton::kind() const
{
    return m_currentKind;
}

QSvgRenderer *AlignTextButton::rendererFor(int kind) const
{
    switch (kind) {
    case Left:
        return m_leftRenderer;
    case Center:
        return m_centerRenderer;
    case Right:
        return m_rightRenderer;
    case Mixed:
        return m_mixedRenderer;
    default:
        return nullptr;
    }
}

void AlignTextButton::setMixedButtonVisible(bool visible)
{
    m_hideMixed = !visible;
}
