// Writes the school's workbook of cells.tsv (see make-workbook-fixtures) with Apache POI:
//   WPoi.java CELLS OUT [rc4 | cryptoapi | cryptoapi40 | xor]
// The third argument encrypts the workbook as Excel does when it is given no
// password of the user's own, with its default password, in that way.
import org.apache.poi.hssf.record.FilePassRecord;
import org.apache.poi.hssf.record.crypto.Biff8EncryptionKey;
import org.apache.poi.hssf.usermodel.*;
import org.apache.poi.poifs.crypt.EncryptionInfo;
import org.apache.poi.poifs.crypt.EncryptionMode;
import org.apache.poi.poifs.crypt.cryptoapi.CryptoAPIEncryptionHeader;
import org.apache.poi.ss.usermodel.*;
import org.apache.poi.ss.util.CellRangeAddress;
import java.io.*;
import java.nio.file.*;
import java.util.*;

public class WPoi {
    public static void main(String[] args) throws Exception {
        HSSFWorkbook book = new HSSFWorkbook();
        HSSFSheet sheet = null;
        HSSFPatriarch drawing = null;
        Map<String, CellStyle> styles = new HashMap<>();
        for (String line : Files.readAllLines(Paths.get(args[0]))) {
            String[] f = line.split("\t", -1);
            if (f[0].equals("sheet")) {
                sheet = book.createSheet(f[1]);
                drawing = null;
                continue;
            }
            int r = Integer.parseInt(f[1]);
            int c = Integer.parseInt(f[2]);
            HSSFRow row = sheet.getRow(r) != null ? sheet.getRow(r) : sheet.createRow(r);
            switch (f[0]) {
            case "s": row.createCell(c).setCellValue(f[3]); break;
            case "n": row.createCell(c).setCellValue(Double.parseDouble(f[3])); break;
            case "f": {
                HSSFCell cell = row.createCell(c);
                cell.setCellFormula(f[3]);
                if (f.length > 5) cell.setCellStyle(style(book, styles, f[5]));
                break;
            }
            case "d": {
                HSSFCell cell = row.createCell(c);
                cell.setCellValue(Double.parseDouble(f[3]));
                cell.setCellStyle(style(book, styles, f[4]));
                break;
            }
            case "h": row.setHeightInPoints(Float.parseFloat(f[3])); break;
            case "m": sheet.addMergedRegion(new CellRangeAddress(r, Integer.parseInt(f[3]), c, Integer.parseInt(f[4]))); break;
            case "c": {
                if (drawing == null) drawing = sheet.createDrawingPatriarch();
                HSSFComment note = drawing.createCellComment(new HSSFClientAnchor(0, 0, 0, 0, (short) (c + 1), r, (short) (c + 3), r + 3));
                note.setString(new HSSFRichTextString(f[3]));
                HSSFCell cell = row.getCell(c) != null ? row.getCell(c) : row.createCell(c);
                cell.setCellComment(note);
                break;
            }
            }
        }
        // Formulas keep the value they give, as a spreadsheet program saves them.
        HSSFFormulaEvaluator.evaluateAllFormulaCells(book);
        if (args.length > 2)
            encrypt(book, args[2]);
        try (OutputStream out = new FileOutputStream(args[1])) {
            book.write(out);
        }
    }

    // POI writes CryptoAPI with a 40-bit key when given a password; any other way
    // goes through a FILEPASS record of its own, put in place of that one.
    static void encrypt(HSSFWorkbook book, String how) throws Exception {
        Biff8EncryptionKey.setCurrentUserPassword("VelvetSweatshop");
        book.write(new ByteArrayOutputStream());
        EncryptionMode mode = how.startsWith("cryptoapi") ? EncryptionMode.cryptoAPI
                              : how.equals("rc4")         ? EncryptionMode.binaryRC4
                                                          : EncryptionMode.xor;
        FilePassRecord record = new FilePassRecord(mode);
        EncryptionInfo info = record.getEncryptionInfo();
        if (how.equals("cryptoapi"))
            ((CryptoAPIEncryptionHeader) info.getHeader()).setKeySize(128);
        if (mode != EncryptionMode.cryptoAPI) {
            // POI encrypts the summary streams only with CryptoAPI, and refuses to write
            // the others unless told they are left in the clear, as these ways leave them.
            java.lang.reflect.Field flags = EncryptionInfo.class.getDeclaredField("encryptionFlags");
            flags.setAccessible(true);
            flags.setInt(info, EncryptionInfo.flagDocProps.setBoolean(info.getEncryptionFlags(), true));
        }
        int at = book.getInternalWorkbook().findFirstRecordLocBySid(FilePassRecord.sid);
        book.getInternalWorkbook().getRecords().set(at, record);
    }

    static CellStyle style(HSSFWorkbook book, Map<String, CellStyle> styles, String format) {
        return styles.computeIfAbsent(format, k -> {
            CellStyle s = book.createCellStyle();
            s.setDataFormat(book.createDataFormat().getFormat(k));
            return s;
        });
    }
}
