#pragma once
#include <QPushButton>

class QWidget;

/// A push button with the library's button look.
class VqFeatureItemButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeatureItemButton)
public:
    explicit VqFeatureItemButton(QWidget *parent = nullptr, const char *name = "VqFeatureItemButton");
    ~VqFeatureItemButton() override;
};
