object QVForm: TQVForm
  Left = 0
  Top = 0
  Width = 640
  Height = 480
  Caption = 'QVForm'
  Font.Charset = GB2312_CHARSET
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = '宋体'
  KeyPreview = True
  Position = poScreenCenter
  Scaled = False
  ShowHint = True
  OnCreate = FormCreate
  OnShow = FormShow
  object QvConverter: TCodeConverter
  end
  object LangController: TQvLangController
  end
end
