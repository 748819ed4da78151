/*
 * Answers Qt Designer's questions about the chart widget: how it is listed, how an instance is
 * made and what XML a dropped one starts from. The answers are constants, so the plugin object
 * takes no part in them.
 */
#include "Rot3DWidgetPlugin.h"

#include <QIcon>

#include <rot3d/widgets/Rot3DWidget.h>

namespace rot3d {

QString Rot3DWidgetPlugin::name() const { return QStringLiteral("rot3d::Rot3DWidget"); }
QString Rot3DWidgetPlugin::group() const { return QStringLiteral("Display Widgets"); }
QString Rot3DWidgetPlugin::toolTip() const { return QStringLiteral("3D rotation chart"); }
QString Rot3DWidgetPlugin::whatsThis() const {
  return QStringLiteral("A cloud of 3D points that the user turns, zooms and pans with the mouse.");
}
QString Rot3DWidgetPlugin::includeFile() const { return QStringLiteral("rot3d/widgets/Rot3DWidget.h"); }
QIcon Rot3DWidgetPlugin::icon() const { return {}; }

QWidget* Rot3DWidgetPlugin::createWidget(QWidget* parent) { return new Rot3DWidget(parent); }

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
