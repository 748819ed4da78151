/*
 * Declares the object Designer loads from the plugin library and queries through the custom widget
 * interface. Designer calls initialize once before using the plugin; the flag it sets is the only
 * state.
 */
#pragma once
// Qt Designer's entry for Rot3DWidget: the widget box item and what a form file records.
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace rot3d {

class Rot3DWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  explicit Rot3DWidgetPlugin(QObject* parent = nullptr) : QObject(parent) {}

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  // Designer therefore offers no dropping of child widgets into the chart.
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override { return FInitialized; }
  // The form editor is ignored, as no editor extension is registered.
  void initialize(QDesignerFormEditorInterface*) override { FInitialized = true; }
  QString domXml() const override;

 private:
  bool FInitialized = false;
};

}  // namespace rot3d
