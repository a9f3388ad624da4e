#include "delegates/AlignTextButton.h"

#include "foundation/VqLog.h"

#include <QSvgRenderer>

namespace {
std::shared_ptr<QSvgRenderer> rendererOf(const char *resource)
{
    return std::make_shared<QSvgRenderer>(QString::fromLatin1(resource));
}
} // namespace

AlignTextButton::AlignTextButton(const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent,
                                 int section)
    : DelegateButton(fileName, delegated, parent, section)
    , m_leftRenderer(rendererOf(":/images/leftAligned.svg"))
    , m_centerRenderer(rendererOf(":/images/centerAligned.svg"))
    , m_rightRenderer(rendererOf(":/images/rightAligned.svg"))
    , m_mixedRenderer(rendererOf(":/images/notAligned.svg"))
{
    setKind(Left);
}

AlignTextButton::~AlignTextButton() = default;

void AlignTextButton::setKind(int kind)
{
    if (m_hideMixed && kind == Mixed) {
        qCDebug(lcDelegates) << "Mixed button is hidden, can't process it";
        return;
    }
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
        return m_leftRenderer.get();
    case Center:
        return m_centerRenderer.get();
    case Right:
        return m_rightRenderer.get();
    case Mixed:
        return m_mixedRenderer.get();
    default:
        return nullptr;
    }
}

void AlignTextButton::setMixedButtonVisible(bool visible)
{
    m_hideMixed = !visible;
}
