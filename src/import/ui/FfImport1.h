#pragma once

#include "session/ui/Halaman.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace platform {
class CandyButton;
class PictureBox;
} // namespace platform

namespace importer {
class ModelPratinjau;
}

namespace importer::ui {

// The import page: the template, the choice of a workbook and of one of its
// sheets, the preview of that sheet's rows, and their import as new students.
class FfImport1 : public session::ui::Halaman
{
    Q_OBJECT

public:
    explicit FfImport1(QWidget* parent = nullptr);

    // Brings the page to the front in the main window, loading it first when it
    // is not open; how other windows open it. nullptr without a main window.
    static FfImport1* tampilkan();

    void muat() override;

    void Header();
    void TEMPLATE();
    void CmdCari_Click();
    void cmdNext_Click();
    void IsiDaftarSheet();
    void ShowExcelFields();
    void IMPORT();
    void CmdKeluar_Click();

    ModelPratinjau* model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    platform::CandyButton* tombol(QWidget* parent, const char* name, const char* caption, int left, int top, int width,
                                  int height);
    QLabel* label(const char* name, const char* text, int left, int top, const QFont& font, const QColor& color);
    bool bolehImpor();

    ModelPratinjau* m_model;
    platform::PictureBox* m_latar;
    QLabel* m_txtJudul;
    QLabel* m_txt4;
    QWidget* m_frame1;
    QLineEdit* m_txtExcelFile;
    QComboBox* m_cmbSheets;
    QTableView* m_lv1;
    platform::CandyButton* m_cmdProses;
    platform::CandyButton* m_cmdKeluar;
};

} // namespace importer::ui
