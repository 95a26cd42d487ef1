inherited frmVLInfo: TfrmVLInfo
  BorderStyle = bsSingle
  Caption = '签核状况'
  Width = 700
  Height = 300
  Position = poScreenCenter
  object StringGrid1: TStringGrid
    Left = 0
    Top = 0
    Width = 690
    Height = 230
    ColCount = 11
    DefaultRowHeight = 20
    FixedCols = 1
    FixedRows = 1
    RowCount = 2
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSizing, goColSizing, goRowSelect]
    PopupMenu = PopupMenu1
    TabOrder = 0
  end
  object btnOK: TBitBtn
    Left = 300
    Top = 236
    Width = 75
    Height = 25
    Kind = bkOK
    Caption = '确定'
    TabOrder = 1
  end
  object PopupMenu1: TPopupMenu
    object N1: TMenuItem
      Caption = '存成文字档'
      OnClick = N1Click
    end
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = 'txt'
    Filter = '文本文件(*.txt)|*.txt'
    Options = [ofOverwritePrompt]
  end
end
