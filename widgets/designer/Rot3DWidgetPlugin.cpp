#include "Rot3DWidgetPlugin.h"

#include <QIcon>
#include <QMetaType>
#include <QPixmap>
#include <cmath>

#include <rot3d/platform/Control.h>
#include <rot3d/qt/Convert.h>
#include <rot3d/widgets/Rot3DWidget.h>

namespace rot3d {

QString Rot3DWidgetPlugin::name() const { return QStringLiteral("rot3d::Rot3DWidget"); }
QString Rot3DWidgetPlugin::group() const { return QStringLiteral("Display Widgets"); }
QString Rot3DWidgetPlugin::toolTip() const { return QStringLiteral("3D rotation chart"); }
QString Rot3DWidgetPlugin::whatsThis() const {
  return QStringLiteral("A cloud of 3D points that the user turns, zooms and pans with the mouse.");
}
QString Rot3DWidgetPlugin::includeFile() const { return QStringLiteral("rot3d/widgets/Rot3DWidget.h"); }
// The chart's own picture of a small framed helix, drawn at each size a widget box shows.
QIcon Rot3DWidgetPlugin::icon() const {
  QIcon icon;
  for (const int size : {16, 22, 32, 64}) {
    platform::TMemorySurface surface(size, size);
    TRot3D chart(nullptr);
    chart.SetParent(&surface);
    chart.SetBounds(0, 0, size, size);
    chart.SetShowAxes(false);
    chart.SetBoundBoxStyle(TBoundingBox::bbFrame);
    for (int i = 0; i < 24; ++i) {
      chart.SetDataColor(i < 12 ? platform::clBlue : platform::clRed);
      chart.AddMarkedPoint(300 * std::cos(i * 0.6), 300 * std::sin(i * 0.6), i * 25 - 300, size < 64 ? 0 : 1);
    }
    chart.MakeVisible();
    chart.FitView();
    icon.addPixmap(QPixmap::fromImage(qt::ToQImage(chart.ChartBitmap().Pixels())));
  }
  return icon;
}

// Forms that an application loads (QUiLoader) get the application's own class, if it has
// one, so that qobject_cast and findChild<Rot3DWidget*> find them; the plugin's copy of the
// class, hidden in the plugin, serves Qt Designer itself.
QWidget* Rot3DWidgetPlugin::createWidget(QWidget* parent) {
  const QMetaObject* own = QMetaType::fromName("rot3d::Rot3DWidget*").metaObject();
  if (own && own != &Rot3DWidget::staticMetaObject)
    if (auto* widget = qobject_cast<QWidget*>(own->newInstance(Q_ARG(QWidget*, parent)))) return widget;
  return new Rot3DWidget(parent);
}

QString Rot3DWidgetPlugin::domXml() const {
  // The class here must equal name(), and the header must equal includeFile(), or Designer cannot
  // match the form's widget to this plugin.
  return QStringLiteral(R"(<ui language="c++">
 <widget class="rot3d::Rot3DWidget" name="chart"/>
 <customwidgets>
  <customwidget>
   <class>rot3d::Rot3DWidget</class>
   <extends>QWidget</extends>
   <header location="global">rot3d/widgets/Rot3DWidget.h</header>
  </customwidget>
 </customwidgets>
</ui>
)");
}

}  // namespace rot3d
