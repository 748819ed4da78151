/*
 * Asks for the name of a file to save, through Qt's widget-based dialog. FFileName is both the
 * name the dialog opens with and its result, which Execute replaces only when a file was accepted.
 * A name with wildcards serves as a filter on the list, whether it was set beforehand or typed by
 * the user.
 */
#include <rot3d/host/Dialogs.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <rot3d/qt/Convert.h>

namespace rot3d::host {
namespace {

bool HasWildcard(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// Qt's widget-based file dialog, with the classic rule for names that hold wildcards.
class TFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    // The object name is the one Qt gives the edit in its widget dialog. Without it the text
    // counts as empty and accept goes on as usual.
    const QLineEdit* edit = findChild<QLineEdit*>("fileNameEdit");
    const QString typed = edit ? edit->text() : QString();
    if (HasWildcard(typed)) {
      // Typing *.txt and pressing Save narrows the list and keeps the dialog open, since the base
      // accept is not reached.
      setNameFilter(typed);
      return;
    }
    QFileDialog::accept();
  }
};

}  // namespace

const platform::TClassInfo& TSaveDialog::StaticClassInfo() {
  using C = TSaveDialog;
  namespace props = platform::props;
  static const platform::TClassInfo info{"TSaveDialog",
                                         &platform::TComponent::StaticClassInfo(),
                                         {props::String("FileName", &C::FileName, &C::SetFileName),
                                          props::String("Title", &C::Title, &C::SetTitle)}};
  return info;
}

bool TSaveDialog::Execute() {
  TFileDialog dialog(QApplication::activeWindow(), qt::ToQString(FTitle), QDir::currentPath());
  // A native dialog would have neither the line edit looked up below nor a call to our accept().
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // An existing file is accepted without a question, so asking before overwriting is up to the
  // caller.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QString name = QFile::decodeName(FFileName.c_str());
  if (HasWildcard(name)) dialog.setNameFilter(name);
  dialog.selectFile(name);
  // Puts the name in the edit exactly as it is, wildcards included, whatever selectFile made of
  // it.
  if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  FFileName = QFile::encodeName(files.first()).toStdString();
  return true;
}

}  // namespace rot3d::host
