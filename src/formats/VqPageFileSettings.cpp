#include "VqPageFileSettings.h"

#include "VqDocumentProxy.h"

#include "VqSetting.h"
#include "VqSettings.h"

#include "VqDisplayManager.h"

#include <QCoreApplication>
#include <QThread>

VqPageFileSettings VqPageFileSettings::forDocument(VqDocumentProxy &document)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (document.pageDpi() == 0)
        document.setPageDpi(static_cast<int>(VqDisplayManager::controlScreenLogicalDpi()));
    VqPageFileSettings settings;
    settings.viewBoxMargin = VqSettings::instance()->svgViewBoxMargin->get().toInt();
    settings.pageDpi = document.pageDpi();
    return settings;
}

