inherited frmShowStatus: TfrmShowStatus
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsDialog
  ClientHeight = 73
  ClientWidth = 360
  Position = poScreenCenter
  object Bevel1: TBevel
    Left = 8
    Top = 8
    Width = 344
    Height = 57
  end
  object Label1: TLabel
    Left = 20
    Top = 16
    Width = 320
    Height = 13
    AutoSize = False
    Caption = '处理进度'
  end
  object StatusBar: TProgressBar
    Left = 20
    Top = 36
    Width = 320
    Height = 16
    Min = 0
    Max = 100
  end
end
