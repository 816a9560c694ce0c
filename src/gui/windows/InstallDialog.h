#pragma once
// The language installation dialog of the first start: lists the rules files that the
// bundle offers, lets the user tick which to install and choose the default language,
// and installs them (startup/LanguageInstall.h). It runs before any rules file is
// loaded and before the colour scheme is applied, so its texts are fixed English and
// it keeps the toolkit's default colours.
//
// Ticking rules: unticking the default row moves the default to the first other ticked
// row (it stays when none is ticked); ticking never moves the default. Choosing a
// row's radio button ticks that row's box, since the default language must be
// installed. The rules follow the buttons' state however it changes (click, key,
// accessibility action), and installing reads the buttons as they stand.
//
// Only files that can be read are offered. Before anything is copied, every ticked
// file is applied as start-up would apply it (nothing is put in force); when one
// fails, the dialog names each failing file with its fault and copies nothing. A
// failure to create a folder or copy a file is shown with the file and the system's
// reason, and the dialog stays open; so does a failure to store the default language
// in the preferences, without which start-up could not go on.

#include <QDialog>
#include <QList>

#include <filesystem>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace zarn {

class InstallDialog : public QDialog {
    Q_OBJECT
public:
    InstallDialog(
        std::vector<std::filesystem::path> offered, const QString& reason, QWidget* parent = nullptr);

    // True once an installation has completed.
    bool installed() const { return _result; }
    int default_index() const { return _default_idx; }
    bool ticked(int row) const;
    int row_count() const { return static_cast<int>(_offered.size()); }

    void _on_tick(int row);
    void _on_default(int row);
    void _install();

private:
    void _build(const QString& reason);
    // The ticked files that would not apply, each as "<file name>:\n<reason>".
    static std::vector<std::string> _unusable(const std::vector<std::filesystem::path>& files);

    std::vector<std::filesystem::path> _offered;
    QList<QCheckBox*> _checks;
    QList<QRadioButton*> _radios;
    QButtonGroup* _default_group = nullptr;
    int _default_idx = 0;
    bool _result = false;
};

// Shows the dialog over nothing and runs it until it closes. True when files were
// installed; false when the user cancelled or closed it, or when the bundle offers no
// file (an error box says where rules files belong).
bool _run_install_dialog(const std::string& reason = {});

}  // namespace zarn
