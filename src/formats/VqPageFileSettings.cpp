#include "formats/VqPageFileSettings.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// The screens belong to the program's top layer, which pushes their DPI down
// here; the page files never ask the screens themselves.
double s_controlScreenDpi = 96;
} // namespace

VqPageFileSettings VqPageFileSettings::forDocument(VqDocumentProxy &document)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (document.pageDpi() == 0)
        document.setPageDpi(static_cast<int>(controlScreenDpi()));
    VqPageFileSettings settings;
    settings.viewBoxMargin = VqSettings::instance()->svgViewBoxMargin->get().toInt();
    settings.pageDpi = document.pageDpi();
    return settings;
}

double VqPageFileSettings::controlScreenDpi()
{
    return s_controlScreenDpi;
}

void VqPageFileSettings::setControlScreenDpi(double dpi)
{
    s_controlScreenDpi = dpi;
}
