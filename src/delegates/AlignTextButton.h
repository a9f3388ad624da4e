#pragma once
#include "delegates/DelegateButton.h"

#include <QString>

class QGraphicsItem;
class QSvgRenderer;

/// The text tool bar's alignment button: shows the alignment of the paragraph
/// at the cursor (left, centre, right) or, while a selection spans several
/// paragraphs, a fourth "mixed" picture. next() steps through Left, Center,
/// Right and, when the mixed state is allowed, Mixed.
class AlignTextButton final : public DelegateButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlignTextButton)
public:
    enum Kind { Left = 0, Center = 1, Right = 2, Mixed = 3 };

    /// As DelegateButton; fileName is replaced at once by the left-alignment
    /// picture. The mixed state starts hidden.
    AlignTextButton(const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent, int section);
    ~AlignTextButton() override;

    /// Shows kind; Mixed while the mixed state is hidden changes nothing.
    void setKind(int kind);
    /// setKind(nextKind()).
    void next();
    /// The kind after the current one: Left after the last of the cycle.
    int nextKind() const;
    int kind() const;
    /// The picture of kind; null for a value that is no Kind.
    QSvgRenderer *rendererFor(int kind) const;
    /// Whether Mixed is part of the cycle.
    void setMixedButtonVisible(bool visible);

private:
    // The pictures of the four kinds, shared (VqSvgRendererCache).
    QSvgRenderer *m_leftRenderer;
    QSvgRenderer *m_centerRenderer;
    QSvgRenderer *m_rightRenderer;
    QSvgRenderer *m_mixedRenderer;
    int m_currentKind = Left;
    bool m_hideMixed = true;
};
